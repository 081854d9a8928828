{ dense-product: M3 = M1 * M2, in i-k-j order. }
program DenseProduct;

{$mode objfpc}{$H+}{$POINTERMATH ON}

uses SysUtils, MatrixRun;

{ Adds A * B to C: for each A[i][k], row k of B scaled by it is added to
  row i of C. The rows are walked through pointers: FPC does not hoist a
  dynamic array's address and index arithmetic out of an inner loop, and
  this form does it by hand. }
procedure ProductIkj(N: Int64; const A, B, C: TSingleArray);
var
  I, K, J: Int64;
  X: Single;
  CRow, BRow: PSingle;
begin
  for I := 0 to N - 1 do
  begin
    CRow := @C[I * N];
    for K := 0 to N - 1 do
    begin
      X := A[I * N + K];
      BRow := @B[K * N];
      for J := 0 to N - 1 do
        CRow[J] := BRow[J] * X + CRow[J];
    end;
  end;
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
    ProductIkj(A.N, A.Values, B.Values, C);
    Ms := (ClockNanoseconds - Start) / 1e6;
    Finish(A.N, C, Ms);
  except
    Fail;
  end;
end.
