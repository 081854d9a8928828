--  What the three programs share: the matrix files, the timed kernel, the
--  timing line and the one way a run fails (exit status 1, nothing on
--  standard output).
with Ada.Real_Time;
with Interfaces;

package Matrix_Run is

   subtype Index is Long_Integer;

   --  A square matrix, row-major (GNAT lays out Ada's arrays by rows), as
   --  in the files.
   type Matrix is array (Index range <>, Index range <>) of Float;
   type Matrix_Access is access Matrix;

   --  Raised by whatever ends the run: exit status 1, nothing on standard
   --  output.
   Run_Failed : exception;

   --  Reads the matrix file at Path. A file that cannot be opened ends the
   --  run with "Error: File not found"; a damaged one ends it silently.
   function Read_Matrix (Path : String) return Matrix_Access;

   --  An n-by-n matrix of zeros, every element written, so that a kernel
   --  writing it meets no page faults.
   function Zeros (Rows, Columns : Index) return Matrix_Access;

   --  The inputs of dense-product and dense-addition, M1.dat then M2.dat,
   --  and C, their zeroed result; operands of different sides are refused
   --  before C is made.
   procedure Read_Two_Operands (A, B, C : out Matrix_Access);

   --  The monotonic clock's reading, and the milliseconds since one.
   type Clock_Reading is private;
   function Start_Clock return Clock_Reading;
   function Elapsed_Ms (Start : Clock_Reading) return Long_Float;

   --  The end of every successful run: the result to M3.dat, then the
   --  timing line.
   procedure Finish (Result : Matrix; Ms : Long_Float);

   --  Sets the exit status for the failure being handled: 1.
   procedure Fail;

private
   type Clock_Reading is record
      Time : Ada.Real_Time.Time;
   end record;
end Matrix_Run;
