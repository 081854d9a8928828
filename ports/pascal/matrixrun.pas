{ What the three programs share: the matrix files, the timed kernel, the
  timing line and the one way a run fails (exit status 1, nothing on
  standard output). }
unit MatrixRun;

{$mode objfpc}{$H+}

interface

uses SysUtils;

type
  { The elements of a square matrix of side N, row-major: element (r, c) at
    index r * N + c. }
  TSingleArray = array of Single;

  TMatrix = record
    N: Int64;
    Values: TSingleArray;
  end;

  { Ends the run: exit status 1, nothing on standard output. }
  ERunFailed = class(Exception);

{ Reads the matrix file at Path. A file that cannot be opened ends the run
  with "Error: File not found"; a damaged one ends it silently. }
function ReadMatrix(const Path: string): TMatrix;

{ Count zeros, every element written, so that a kernel writing them meets
  no page faults. }
function Zeros(Count: Int64): TSingleArray;

{ The inputs of dense-product and dense-addition, M1.dat then M2.dat, and C,
  their zeroed result; operands of different sides are refused before C is
  made. }
procedure ReadTwoOperands(out A, B: TMatrix; out C: TSingleArray);

{ The monotonic clock in nanoseconds. }
function ClockNanoseconds: Int64;

{ The end of every successful run: the result to M3.dat, then the timing
  line. }
procedure Finish(N: Int64; const Result: TSingleArray; Ms: Double);

{ Ends the process for an exception that ended the run. }
procedure Fail;

implementation

uses BaseUnix, Linux, Math;

{$if defined(ENDIAN_BIG)}
{$error matrix files are little-endian and are read straight into memory}
{$endif}

procedure RunFailed;
begin
  raise ERunFailed.Create('run failed');
end;

{ Reads one byte of every 4 KiB page: the first access of a process to a
  page that a read filled can still cost a fault in the host of a virtual
  machine, and this keeps it out of the timed kernel. }
var
  PageSink: Byte; { global, so that the reads are kept }

procedure TouchEveryPage(const Values: TSingleArray);
var
  Bytes: PByte;
  Offset: Int64;
begin
  Bytes := PByte(@Values[0]);
  Offset := 0;
  while Offset < Length(Values) * SizeOf(Single) do
  begin
    PageSink := PageSink xor Bytes[Offset];
    Offset := Offset + 4096;
  end;
end;

{ A read from a pipe returns what has arrived so far: reads until Bytes
  have come, and ends the run at the end of the file before. }
procedure ReadFully(var F: File; Into: PByte; Bytes: Int64);
var
  Got: Int64;
begin
  while Bytes > 0 do
  begin
    BlockRead(F, Into^, Bytes, Got);
    if Got <= 0 then
      RunFailed;
    Into := Into + Got;
    Bytes := Bytes - Got;
  end;
end;

function ReadMatrix(const Path: string): TMatrix;
var
  F: File;
  Header: LongInt;
  Status: Stat;
  Bytes: Int64;
begin
  AssignFile(F, Path);
  {$I-} Reset(F, 1); {$I+}
  if IOResult <> 0 then
  begin
    WriteLn(StdErr, 'Error: File not found');
    RunFailed;
  end;
  try
    Header := 0;
    ReadFully(F, PByte(@Header), SizeOf(Header));
    if Header <= 0 then
      RunFailed;
    Result.N := Header;
    Bytes := Result.N * Result.N * SizeOf(Single);
    { A regular file too short for its declared side is refused before its
      memory is taken; a pipe's length is only found by reading it. }
    if (FpFStat(FileRec(F).Handle, Status) = 0) and fpS_ISREG(Status.st_mode) and
      (Status.st_size - SizeOf(Header) < Bytes) then
      RunFailed;
    SetLength(Result.Values, Result.N * Result.N);
    ReadFully(F, PByte(@Result.Values[0]), Bytes);
  finally
    CloseFile(F);
  end;
  TouchEveryPage(Result.Values);
end;

function Zeros(Count: Int64): TSingleArray;
begin
  { SetLength writes zeros into every element. }
  SetLength(Result, Count);
end;

procedure ReadTwoOperands(out A, B: TMatrix; out C: TSingleArray);
begin
  A := ReadMatrix('M1.dat');
  B := ReadMatrix('M2.dat');
  if A.N <> B.N then
    RunFailed;
  C := Zeros(A.N * A.N);
end;

function ClockNanoseconds: Int64;
var
  Now: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @Now);
  Result := Int64(Now.tv_sec) * 1000000000 + Now.tv_nsec;
end;

procedure WriteMatrix(const Path: string; N: Int64; const Values: TSingleArray);
var
  F: File;
  Header: LongInt;
begin
  AssignFile(F, Path);
  Rewrite(F, 1);
  try
    Header := N;
    BlockWrite(F, Header, SizeOf(Header));
    BlockWrite(F, Values[0], Length(Values) * SizeOf(Single));
  finally
    CloseFile(F); { a full device shows here }
  end;
end;

{ The fewest decimals that read back as Ms itself, in fixed notation. }
function Shortest(Ms: Double): string;
var
  Decimals: Integer;
  Back: Double;
  Code: Word;
begin
  for Decimals := 0 to 24 do
  begin
    Str(Ms: 0: Decimals, Result);
    Val(Result, Back, Code);
    if (Code = 0) and (Back = Ms) then
      Exit;
  end;
end;

procedure Finish(N: Int64; const Result: TSingleArray; Ms: Double);
begin
  WriteMatrix('M3.dat', N, Result);
  WriteLn('{"execution_time_ms": ', Shortest(Ms), '}');
  Flush(Output);
end;

procedure Fail;
begin
  { Straight out: the runtime's own exit would flush standard output
    again. }
  FpExit(1);
end;

initialization
  { IEEE arithmetic: infinities and NaNs are results, not exceptions (FPC's
    run-time library unmasks invalid operations, division by zero and
    overflow). }
  SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
end.
