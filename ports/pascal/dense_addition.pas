{ dense-addition: M3 = M1 + M2. }
program DenseAddition;

{$mode objfpc}{$H+}{$POINTERMATH ON}

uses SysUtils, MatrixRun;

procedure ElementwiseAdd(const A, B, C: TSingleArray);
var
  I: Int64;
  PA, PB, PC: PSingle;
begin
  PA := @A[0];
  PB := @B[0];
  PC := @C[0];
  for I := 0 to High(C) do
    PC[I] := PA[I] + PB[I];
end;

var
  A, B: TMatrix;
  C: TSingleArray;
  Start: Int64;
  Ms: Double;
begin
  try
    ReadTwoOperands(A, B, C);
    Start := ClockNanoseconds;
    ElementwiseAdd(A.Values, B.Values, C);
    Ms := (ClockNanoseconds - Start) / 1e6;
    Finish(A.N, C, Ms);
  except
    Fail;
  end;
end.
