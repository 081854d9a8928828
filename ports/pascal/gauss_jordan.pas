{ gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
  partial pivoting on an n-by-2n augmented matrix. }
program GaussJordan;

{$mode objfpc}{$H+}{$POINTERMATH ON}

uses SysUtils, MatrixRun;

const
  { Pivot magnitudes at or below this (the float nearest 1e-12) mean
    singular. }
  SingularThreshold: Single = 1e-12;

{ Writes the inverse of the N-by-N matrix A to Inverse; False when a pivot
  column's best magnitude is at most SingularThreshold. The augmented matrix
  is made here, so that its cost is timed with the elimination. The row
  operations walk their rows through pointers, as the product does. }
function InvertGaussJordan(N: Int64; const A: TSingleArray; out Inverse: TSingleArray): Boolean;
var
  M: TSingleArray;
  Width, I, R, C, Pivot: Int64;
  Best, Magnitude, Kept, PivotValue, Factor: Single;
  PivotRow, Row, OtherRow: PSingle;
begin
  Width := 2 * N;
  M := Zeros(N * Width);
  for R := 0 to N - 1 do
  begin
    for C := 0 to N - 1 do
      M[R * Width + C] := A[R * N + C];
    M[R * Width + N + R] := 1.0;
  end;

  for I := 0 to N - 1 do
  begin
    { Strictly greater: ties keep the upper row and a NaN never wins. }
    Best := Abs(M[I * Width + I]);
    Pivot := I;
    for R := I + 1 to N - 1 do
    begin
      Magnitude := Abs(M[R * Width + I]);
      if Magnitude > Best then
      begin
        Best := Magnitude;
        Pivot := R;
      end;
    end;
    if Best <= SingularThreshold then { a NaN best carries on }
      Exit(False);
    PivotRow := @M[I * Width];
    if Pivot <> I then
    begin
      OtherRow := @M[Pivot * Width];
      for C := 0 to Width - 1 do
      begin
        Kept := PivotRow[C];
        PivotRow[C] := OtherRow[C];
        OtherRow[C] := Kept;
      end;
    end;

    PivotValue := PivotRow[I];
    for C := 0 to Width - 1 do
      PivotRow[C] := PivotRow[C] / PivotValue;

    for R := 0 to N - 1 do
    begin
      Row := @M[R * Width];
      Factor := Row[I];
      { Also -0; a NaN factor is applied. }
      if (R <> I) and (Factor <> 0.0) then
        for C := 0 to Width - 1 do
          Row[C] := Row[C] - PivotRow[C] * Factor;
    end;
  end;

  SetLength(Inverse, N * N);
  for R := 0 to N - 1 do
    for C := 0 to N - 1 do
      Inverse[R * N + C] := M[R * Width + N + C];
  Result := True;
end;

var
  T: TMatrix;
  Inverse: TSingleArray;
  Start: Int64;
  Inverted: Boolean;
  Ms: Double;
begin
  try
    T := ReadMatrix('T.dat');
    Start := ClockNanoseconds;
    Inverted := InvertGaussJordan(T.N, T.Values, Inverse);
    Ms := (ClockNanoseconds - Start) / 1e6;
    if not Inverted then
      raise ERunFailed.Create('singular');
    Finish(T.N, Inverse, Ms);
  except
    Fail;
  end;
end.
