## What the three programs share: the matrix files, the timed kernel, the
## timing line and the one way a run fails (exit status 1, nothing on
## standard output).

import std/[monotimes, posix, times, volatile]

when cpuEndian != littleEndian:
  {.error: "matrix files are little-endian and are read straight into memory".}

type
  Matrix* = object
    ## A square matrix of side n, row-major: element (r, c) at values[r * n + c].
    n*: int
    values*: seq[float32]

  RunFailed* = object of CatchableError
    ## Ends the run: exit status 1, nothing on standard output.

proc failRun*() {.noreturn.} =
  raise newException(RunFailed, "run failed")

proc cFerror(file: File): cint {.importc: "ferror", header: "<stdio.h>".}

proc touchEveryPage(values: seq[float32]) =
  ## Reads one byte of every 4 KiB page: the first access of a process to a
  ## page that a read filled can still cost a fault in the host of a virtual
  ## machine, and this keeps it out of the timed kernel.
  let bytes = cast[ptr UncheckedArray[byte]](unsafeAddr values[0])
  for offset in countup(0, values.len * sizeof(float32) - 1, 4096):
    discard volatileLoad(addr bytes[offset])

proc readMatrix*(path: string): Matrix =
  ## Reads the matrix file at path. A file that cannot be opened ends the run
  ## with "Error: File not found"; a damaged one ends it silently.
  var file: File
  if not open(file, path, fmRead):
    stderr.write("Error: File not found\n")
    failRun()
  defer: close(file)
  var n: int32
  if readBuffer(file, addr n, sizeof(n)) != sizeof(n) or n <= 0:
    failRun()
  let count = int(n) * int(n)
  # A regular file too short for its declared side is refused before its
  # memory is taken; a pipe's length is only found by reading it.
  var status: Stat
  if fstat(getFileHandle(file), status) == 0 and S_ISREG(status.st_mode) and
      (int(status.st_size) - sizeof(n)) div sizeof(float32) < count:
    failRun()
  var values = newSeqUninitialized[float32](count)
  if readBuffer(file, addr values[0], count * sizeof(float32)) != count * sizeof(float32):
    failRun()
  touchEveryPage(values)
  Matrix(n: int(n), values: values)

proc zeros*(count: int): seq[float32] =
  ## count zeros, their pages written, so that a kernel writing them meets
  ## no page faults.
  result = newSeqUninitialized[float32](count)
  for value in result.mitems: value = 0'f32

proc readTwoOperands*(): tuple[a, b: Matrix, c: seq[float32]] =
  ## The inputs of dense-product and dense-addition, and c, their zeroed
  ## result; operands of different sides are refused before c is made.
  let a = readMatrix("M1.dat")
  let b = readMatrix("M2.dat")
  if a.n != b.n: failRun()
  (a, b, zeros(a.values.len))

template timeKernel*(kernel: untyped): float =
  ## Runs kernel once; its wall time in milliseconds on the monotonic clock.
  let start = getMonoTime()
  kernel
  float(inNanoseconds(getMonoTime() - start)) / 1e6

proc writeMatrix(path: string, n: int, values: seq[float32]) =
  var file: File
  if not open(file, path, fmWrite): failRun()
  var header = int32(n)
  let written = writeBuffer(file, addr header, sizeof(header)) == sizeof(header) and
    writeBuffer(file, unsafeAddr values[0], values.len * sizeof(float32)) ==
      values.len * sizeof(float32)
  flushFile(file) # a full device shows here
  let sound = written and cFerror(file) == 0
  close(file)
  if not sound: failRun()

proc finish*(n: int, result: seq[float32], ms: float) =
  ## The end of every successful run: the result to M3.dat, then the timing
  ## line ($ of a float is the shortest decimal that reads back as it).
  writeMatrix("M3.dat", n, result)
  stdout.write("{\"execution_time_ms\": " & $ms & "}\n")
  flushFile(stdout)
  if cFerror(stdout) != 0: failRun()

template run*(body: untyped) =
  ## Runs body; any failure ends the process with exit status 1.
  try:
    body
  except CatchableError:
    quit(QuitFailure)
