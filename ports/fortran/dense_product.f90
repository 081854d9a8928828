! dense-product: M3 = M1 * M2, in i-k-j order.
program dense_product
  use, intrinsic :: iso_fortran_env, only: int32, int64, real32
  use matrix_run
  implicit none
  real(real32), pointer, contiguous :: a(:, :), b(:, :), c(:, :)
  integer(int32) :: n
  integer(int64) :: start, end

  call read_two_operands(n, a, b, c)

  start = read_clock()
  call product_ikj(a, b, c)
  end = read_clock()

  call finish_run(n, c, elapsed_ns(start, end))

contains

  ! Element (r, c) is held at m(c, r): c(j, i) is row i, column j of M3.
  subroutine product_ikj(a, b, c)
    real(real32), intent(in) :: a(0:, 0:), b(0:, 0:)
    real(real32), intent(inout) :: c(0:, 0:)
    integer(int64) :: i, k, j, last
    real(real32) :: x

    last = ubound(c, 1)
    do i = 0, last
      do k = 0, last
        x = a(k, i)
        do j = 0, last
          c(j, i) = (b(j, k) * x) + c(j, i)
        end do
      end do
    end do
  end subroutine product_ikj

end program dense_product
