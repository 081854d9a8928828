! gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
! partial pivoting on an n-by-2n augmented matrix.
program gauss_jordan
  use, intrinsic :: iso_fortran_env, only: int32, int64, real32
  use matrix_run
  implicit none
  ! Pivot magnitudes at or below this (the float nearest 1e-12) mean singular.
  real(real32), parameter :: singular_threshold = 1.0e-12_real32
  real(real32), pointer, contiguous :: t(:, :), inverse(:, :)
  integer(int32) :: n
  integer(int64) :: start, end
  logical :: inverted

  call read_matrix('T.dat', n, t)

  start = read_clock()
  call gauss_jordan_inverse(t, inverse, inverted)
  end = read_clock()

  if (.not. inverted) call fail()
  call finish_run(n, inverse, elapsed_ns(start, end))

contains

  ! Element (r, c) is held at m(c, r), so row r of the augmented matrix is
  ! the contiguous column augmented(:, r). Sets inverted to false, leaving
  ! inverse disassociated, when a pivot column's best magnitude is at most
  ! singular_threshold. The augmented matrix lives and dies inside the call.
  subroutine gauss_jordan_inverse(a, inverse, inverted)
    real(real32), intent(in) :: a(0:, 0:)
    real(real32), pointer, contiguous, intent(out) :: inverse(:, :)
    logical, intent(out) :: inverted
    real(real32), pointer, contiguous :: augmented(:, :)
    integer(int64) :: n, i, r, pivot
    real(real32) :: best, magnitude, factor

    n = size(a, 1, kind=int64)
    nullify(inverse)
    augmented => new_matrix(2 * n, n)
    augmented = 0
    do r = 0, n - 1
      augmented(0:n-1, r) = a(:, r)
      augmented(n + r, r) = 1
    end do

    inverted = .false.
    do i = 0, n - 1
      ! Strictly greater: ties keep the upper row and a NaN never wins.
      best = abs(augmented(i, i))
      pivot = i
      do r = i + 1, n - 1
        magnitude = abs(augmented(i, r))
        if (magnitude > best) then
          best = magnitude
          pivot = r
        end if
      end do
      if (best <= singular_threshold) then  ! a NaN best carries on
        call release_matrix(augmented)
        return
      end if
      if (pivot /= i) call swap_rows(augmented(:, i), augmented(:, pivot))

      call divide_row(augmented(:, i), augmented(i, i))

      do r = 0, n - 1
        if (r == i) cycle
        factor = augmented(i, r)
        if (factor == 0) cycle  ! also -0; a NaN factor is applied
        call subtract_scaled_row(augmented(:, r), augmented(:, i), factor)
      end do
    end do

    inverse => new_matrix(n, n)
    call copy_right_half(augmented, inverse)
    call release_matrix(augmented)
    inverted = .true.
  end subroutine gauss_jordan_inverse

  ! As dummy arguments, unlike two pointers, the two arrays cannot overlap,
  ! so the copy needs no temporary array.
  subroutine copy_right_half(augmented, inverse)
    real(real32), intent(in) :: augmented(0:, 0:)
    real(real32), intent(out) :: inverse(0:, 0:)
    integer(int64) :: n

    n = size(inverse, 1, kind=int64)
    inverse = augmented(n:, :)
  end subroutine copy_right_half

  ! Distinct dummy arguments may not overlap in Fortran, which lets the
  ! compiler vectorise these without checking for overlap at run time. The
  ! scalars are passed by value: read once, before the row changes.

  subroutine divide_row(row, pivot)
    real(real32), contiguous, intent(inout) :: row(:)
    real(real32), value :: pivot
    integer(int64) :: c

    do c = 1, size(row, kind=int64)
      row(c) = row(c) / pivot
    end do
  end subroutine divide_row

  subroutine subtract_scaled_row(row, pivot_row, factor)
    real(real32), contiguous, intent(inout) :: row(:)
    real(real32), contiguous, intent(in) :: pivot_row(:)
    real(real32), value :: factor
    integer(int64) :: c

    do c = 1, size(row, kind=int64)
      row(c) = row(c) - (pivot_row(c) * factor)
    end do
  end subroutine subtract_scaled_row

  subroutine swap_rows(first, second)
    real(real32), contiguous, intent(inout) :: first(:), second(:)
    integer(int64) :: c
    real(real32) :: kept

    do c = 1, size(first, kind=int64)
      kept = first(c)
      first(c) = second(c)
      second(c) = kept
    end do
  end subroutine swap_rows

end program gauss_jordan
