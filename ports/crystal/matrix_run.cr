# What the three programs share: the matrix files, the timed kernel, the
# timing line and the one way a run fails (exit status 1, nothing on
# standard output).
module MatrixRun
  {% unless IO::ByteFormat::SystemEndian == IO::ByteFormat::LittleEndian %}
    {% raise "matrix files are little-endian and are read straight into memory" %}
  {% end %}

  # A square matrix of side n, row-major: element (r, c) at values[r * n + c].
  record Matrix, n : Int32, values : Slice(Float32)

  # Ends the run: exit status 1, nothing on standard output.
  class RunFailed < Exception
  end

  # Reads the matrix file at path. A file that cannot be opened ends the run
  # with "Error: File not found"; a damaged one ends it silently.
  def self.read_matrix(path : String) : Matrix
    file = begin
      File.open(path, "rb")
    rescue File::Error
      STDERR.print "Error: File not found\n"
      raise RunFailed.new
    end
    begin
      n = file.read_bytes(Int32, IO::ByteFormat::LittleEndian)
      raise RunFailed.new if n <= 0
      count = n.to_i64 * n
      # A Slice holds at most Int32::MAX elements. A regular file too short
      # for its declared side is refused before its memory is taken; a
      # pipe's length is only found by reading it.
      raise RunFailed.new if count > Int32::MAX
      info = file.info
      raise RunFailed.new if info.type.file? && (info.size - 4) // 4 < count
      values = Slice(Float32).new(count.to_i32)
      file.read_fully(values.to_unsafe_bytes)
      touch_every_page(values)
      Matrix.new(n, values)
    ensure
      file.close
    end
  end

  @@page_sink = 0_u8

  # Reads one byte of every 4 KiB page: the first access of a process to a
  # page that a read filled can still cost a fault in the host of a virtual
  # machine, and this keeps it out of the timed kernel.
  private def self.touch_every_page(values : Slice(Float32)) : Nil
    bytes = values.to_unsafe_bytes
    0.step(to: bytes.size - 1, by: 4096) { |offset| @@page_sink ^= bytes.unsafe_fetch(offset) }
  end

  # count zeros, every element written, so that a kernel writing them meets
  # no page faults.
  def self.zeros(count : Int32) : Slice(Float32)
    Slice(Float32).new(count, 0_f32)
  end

  # The inputs of dense-product and dense-addition, M1.dat then M2.dat, and
  # c, their zeroed result; operands of different sides are refused before
  # c is made.
  def self.read_two_operands : {Matrix, Matrix, Slice(Float32)}
    a = read_matrix("M1.dat")
    b = read_matrix("M2.dat")
    raise RunFailed.new if a.n != b.n
    {a, b, zeros(a.values.size)}
  end

  # Runs the block once; its wall time in milliseconds on the monotonic
  # clock.
  def self.time_kernel(&) : Float64
    start = Time.monotonic
    yield
    elapsed = Time.monotonic - start
    (elapsed.to_i * 1_000_000_000 + elapsed.nanoseconds) / 1e6
  end

  private def self.write_matrix(path : String, n : Int32, values : Slice(Float32)) : Nil
    File.open(path, "wb") do |file|
      file.write_bytes(n, IO::ByteFormat::LittleEndian)
      file.write(values.to_unsafe_bytes)
    end # closing flushes: a full device shows here
  end

  # The end of every successful run: the result to M3.dat, then the timing
  # line (Float64#to_s: the shortest decimal that reads back as it).
  def self.finish(n : Int32, result : Slice(Float32), ms : Float64) : Nil
    write_matrix("M3.dat", n, result)
    STDOUT.print %({"execution_time_ms": #{ms}}\n)
    STDOUT.flush
  end

  # Runs the block; any failure ends the process with exit status 1.
  def self.run(&) : Nil
    yield
  rescue
    LibC._exit(1) # straight out: a normal exit would flush STDOUT again
  end
end
