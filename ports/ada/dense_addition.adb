--  dense-addition: M3 = M1 + M2.
with Matrix_Run; use Matrix_Run;

procedure Dense_Addition is

   procedure Elementwise_Add (A, B : Matrix; C : out Matrix) is
   begin
      for I in C'Range (1) loop
         for J in C'Range (2) loop
            C (I, J) := A (I, J) + B (I, J);
         end loop;
      end loop;
   end Elementwise_Add;

   A, B, C : Matrix_Access;
   Ms      : Long_Float;
begin
   Read_Two_Operands (A, B, C);
   declare
      Start : constant Clock_Reading := Start_Clock;
   begin
      Elementwise_Add (A.all, B.all, C.all);
      Ms := Elapsed_Ms (Start);
   end;
   Finish (C.all, Ms);
exception
   when others => Fail;
end Dense_Addition;
