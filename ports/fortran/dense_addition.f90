! dense-addition: M3 = M1 + M2.
program dense_addition
  use, intrinsic :: iso_fortran_env, only: int32, int64, real32
  use matrix_run
  implicit none
  real(real32), pointer, contiguous :: a(:, :), b(:, :), c(:, :)
  integer(int32) :: n
  integer(int64) :: start, end

  call read_two_operands(n, a, b, c)

  start = read_clock()
  call elementwise_add(a, b, c)
  end = read_clock()

  call finish_run(n, c, elapsed_ns(start, end))

contains

  subroutine elementwise_add(a, b, c)
    real(real32), intent(in) :: a(0:, 0:), b(0:, 0:)
    real(real32), intent(inout) :: c(0:, 0:)
    integer(int64) :: r, col

    do r = 0, ubound(c, 2)
      do col = 0, ubound(c, 1)
        c(col, r) = a(col, r) + b(col, r)
      end do
    end do
  end subroutine elementwise_add

end program dense_addition
