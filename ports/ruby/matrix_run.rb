# frozen_string_literal: true

# What the three programs share: the matrix files, the timed kernel and the
# way a run fails (exit status 1, nothing on standard output, M3.dat
# untouched). Matrices are arrays of Floats, each holding a single.
require_relative 'single'

module MatrixRun
  # The run cannot go on; it ends with exit status 1.
  class Failed < StandardError; end

  # The most read at once from a pipe, whose length is not known in advance:
  # a damaged header cannot make the reader ask for gigabytes before any arrive.
  READ_CHUNK_BYTES = 1 << 24

  module_function

  # Reads one matrix file: returns n and its n * n elements, row-major.
  def read_matrix(path)
    file = begin
      File.open(path, 'rb')
    rescue SystemCallError
      $stderr.write("Error: File not found\n")
      raise Failed
    end
    begin
      header = file.read(4)
      raise Failed if header.nil? || header.bytesize < 4

      n = header.unpack1('l<')
      raise Failed if n <= 0

      size = 4 * n * n
      stat = file.stat
      raise Failed if stat.file? && stat.size < 4 + size # before taking memory

      data = String.new(capacity: [size, READ_CHUNK_BYTES].min, encoding: Encoding::BINARY)
      while data.bytesize < size
        chunk = file.read([READ_CHUNK_BYTES, size - data.bytesize].min)
        raise Failed if chunk.nil?

        data << chunk
      end
      [n, data.unpack('e*')]
    ensure
      file.close
    end
  end

  # M1.dat and M2.dat, of one side length.
  def read_two_operands
    n, a = read_matrix('M1.dat')
    m, b = read_matrix('M2.dat')
    raise Failed if n != m

    [n, a, b]
  end

  # Runs the block once; returns its result and its wall time in ms.
  def time_kernel
    start = Process.clock_gettime(Process::CLOCK_MONOTONIC, :nanosecond)
    result = yield
    elapsed = Process.clock_gettime(Process::CLOCK_MONOTONIC, :nanosecond) - start
    [result, elapsed / 1e6]
  end

  # Writes M3.dat, then the timing line (Float#to_s: the shortest decimal
  # that reads back as the same double).
  def finish(n, values, ms)
    File.open('M3.dat', 'wb') do |file|
      file.write([n].pack('l<'), Single.pack_little_endian(values))
    end
    $stdout.write("{\"execution_time_ms\": #{ms}}\n")
    $stdout.flush
  end

  # Runs the block and exits with 1, silently, on any failure it raises.
  def run
    yield
  rescue Failed, SystemCallError, IOError, NoMemoryError, RangeError, ArgumentError
    # Straight out: a normal exit would flush standard output again.
    exit!(1)
  end
end
