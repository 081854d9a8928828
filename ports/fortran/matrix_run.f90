! The frame the three programs share: reading and writing matrix files, the
! monotonic clock, the timing line, and the one way to fail.
!
! A matrix file is row-major. Read in array element order into m(0:n-1, 0:n-1),
! element (r, c) of the file lands in m(c, r): each row of the matrix is a
! contiguous column of the array, so the loops walk memory as the row-major
! loops of the other builds do.
!
! Arrays from 64 KiB up lie on whole 2 MiB pages advised as transparent huge
! pages, as the C++ programs' do: one page fault and one TLB entry per 2 MiB
! instead of 512. They come from the C library (posix_memalign, madvise,
! free) through the language's C interoperability, so a matrix is a
! contiguous pointer array, not an allocatable one.
module matrix_run
  use, intrinsic :: iso_fortran_env, only: int32, int64, real32, error_unit, output_unit
  use, intrinsic :: iso_c_binding, only: c_ptr, c_int, c_size_t, c_f_pointer, c_loc, &
                                         c_associated
  implicit none
  private
  public :: read_matrix, read_two_operands, fail, read_clock, elapsed_ns, finish_run, &
            new_matrix, release_matrix

  integer(c_size_t), parameter :: huge_page_bytes = 2 * 1024 * 1024
  integer(c_size_t), parameter :: huge_page_threshold = 64 * 1024
  integer(c_size_t), parameter :: vector_alignment = 64
  integer(c_int), parameter :: madv_hugepage = 14  ! Linux's, on every architecture

  interface
    integer(c_int) function posix_memalign(memory, alignment, bytes) bind(C, name='posix_memalign')
      import :: c_ptr, c_int, c_size_t
      type(c_ptr), intent(out) :: memory
      integer(c_size_t), value :: alignment, bytes
    end function posix_memalign

    integer(c_int) function madvise(start, bytes, advice) bind(C, name='madvise')
      import :: c_ptr, c_int, c_size_t
      type(c_ptr), value :: start
      integer(c_size_t), value :: bytes
      integer(c_int), value :: advice
    end function madvise

    subroutine free(memory) bind(C, name='free')
      import :: c_ptr
      type(c_ptr), value :: memory
    end subroutine free
  end interface

contains

  ! m(0:first-1, 0:second-1), not zeroed; the run ends if memory is short.
  function new_matrix(first, second) result(m)
    integer(int64), intent(in) :: first, second
    real(real32), pointer, contiguous :: m(:, :)
    real(real32), pointer, contiguous :: elements(:)
    integer(c_size_t) :: bytes, alignment
    type(c_ptr) :: memory
    integer(c_int) :: ignored

    bytes = int(first * second * 4, c_size_t)
    alignment = merge(huge_page_bytes, vector_alignment, bytes >= huge_page_threshold)
    bytes = (bytes + alignment - 1) / alignment * alignment
    if (posix_memalign(memory, alignment, bytes) /= 0) call fail()
    ! Advice only: a system without huge pages leaves ordinary ones.
    if (alignment == huge_page_bytes) ignored = madvise(memory, bytes, madv_hugepage)
    call c_f_pointer(memory, elements, [first * second])
    m(0:first-1, 0:second-1) => elements
  end function new_matrix

  subroutine release_matrix(m)
    real(real32), pointer, contiguous, intent(inout) :: m(:, :)

    if (associated(m)) call free(c_loc(m))
    nullify(m)
  end subroutine release_matrix

  ! Ends the run with exit status 1 and nothing on standard output.
  subroutine fail()
    stop 1, quiet=.true.
  end subroutine fail

  ! Reads the matrix file at path into m(0:n-1, 0:n-1). A file that cannot be
  ! opened ends the run with "Error: File not found"; a damaged one, or one
  ! too large for memory, ends it silently.
  subroutine read_matrix(path, n, m)
    character(*), intent(in) :: path
    integer(int32), intent(out) :: n
    real(real32), pointer, contiguous, intent(out) :: m(:, :)
    integer :: unit, status
    integer(int64) :: file_bytes

    open(newunit=unit, file=path, access='stream', form='unformatted', &
         status='old', action='read', iostat=status)
    if (status /= 0) then
      write(error_unit, '(a)') 'Error: File not found'
      call fail()
    end if
    ! Asked before the first read: on a pipe, gfortran's inquiry after a read
    ! loses the bytes the unit has buffered.
    inquire(unit=unit, size=file_bytes)
    read(unit, iostat=status) n
    if (status /= 0 .or. n <= 0) call fail()

    ! Refuse a file too short for its declared side before allocating for it,
    ! so that a damaged header cannot reserve memory for absent data. A pipe
    ! reports a size of 0 (an empty file has failed on its header by now):
    ! there the read alone finds a short file.
    if (file_bytes > 0 .and. (file_bytes - 4) / 4 < int(n, int64)**2) call fail()

    m => new_matrix(int(n, int64), int(n, int64))
    read(unit, iostat=status) m
    if (status /= 0) call fail()
    close(unit)
    call touch_every_page(m, size(m, kind=int64))
  end subroutine read_matrix

  ! Reads one element of every 4 KiB page. On virtual machines the first
  ! access of a process to a page that the system filled (by a read into it)
  ! can still cost a fault in the host, several microseconds a page; paying
  ! it here keeps it out of the timed kernel. A copy, not arithmetic, so that
  ! a signalling NaN raises nothing.
  subroutine touch_every_page(values, count)
    integer(int64), intent(in) :: count
    real(real32), intent(in) :: values(count)
    real(real32), volatile :: seen
    integer(int64) :: k

    do k = 1, count, 1024
      seen = values(k)
    end do
  end subroutine touch_every_page

  ! An n-by-n matrix of zeros, every page of it written, so that a kernel
  ! writing it meets no page faults.
  subroutine zero_matrix(n, m)
    integer(int32), intent(in) :: n
    real(real32), pointer, contiguous, intent(out) :: m(:, :)

    m => new_matrix(int(n, int64), int(n, int64))
    m = 0
  end subroutine zero_matrix

  ! The inputs of dense-product and dense-addition: M1.dat into a, then M2.dat
  ! into b, then c, their zeroed result. Operands of different sides end the
  ! run silently, before c is allocated.
  subroutine read_two_operands(n, a, b, c)
    integer(int32), intent(out) :: n
    real(real32), pointer, contiguous, intent(out) :: a(:, :), b(:, :), c(:, :)
    integer(int32) :: n_b

    call read_matrix('M1.dat', n, a)
    call read_matrix('M2.dat', n_b, b)
    if (n /= n_b) call fail()
    call zero_matrix(n, c)
  end subroutine read_two_operands

  ! A reading of the monotonic clock, in its own ticks.
  integer(int64) function read_clock()
    call system_clock(read_clock)
  end function read_clock

  integer(int64) function elapsed_ns(start, end)
    integer(int64), intent(in) :: start, end
    integer(int64) :: ticks_per_second

    call system_clock(count_rate=ticks_per_second)
    elapsed_ns = (end - start) * (1000000000_int64 / ticks_per_second)
  end function elapsed_ns

  ! The end of every successful run: the result to M3.dat, then the timing
  ! line to standard output.
  subroutine finish_run(n, m, ns)
    integer(int32), intent(in) :: n
    real(real32), intent(in) :: m(:, :)
    integer(int64), intent(in) :: ns
    integer :: unit, status

    open(newunit=unit, file='M3.dat', access='stream', form='unformatted', &
         status='replace', action='write', iostat=status)
    if (status /= 0) call fail()
    write(unit, iostat=status) n, m
    if (status /= 0) call fail()
    close(unit, iostat=status)
    if (status /= 0) call fail()

    ! Whole nanoseconds as milliseconds with six decimals: exact, and a JSON
    ! number (Fortran's F editing would drop the zero before the point).
    write(output_unit, '(a, i0, a, i6.6, a)', iostat=status) &
      '{"execution_time_ms": ', ns / 1000000, '.', mod(ns, 1000000_int64), '}'
    if (status /= 0) call fail()
    flush(output_unit, iostat=status)
    if (status /= 0) call fail()
  end subroutine finish_run

end module matrix_run
