--  dense-product: M3 = M1 * M2, in i-k-j order.
with Matrix_Run; use Matrix_Run;

procedure Dense_Product is

   --  Adds A * B to C: for each A (I, K), row K of B scaled by it is added
   --  to row I of C.
   procedure Product_Ikj (A, B : Matrix; C : in out Matrix) is
   begin
      for I in A'Range (1) loop
         for K in A'Range (2) loop
            declare
               X : constant Float := A (I, K);
            begin
               for J in C'Range (2) loop
                  C (I, J) := B (K, J) * X + C (I, J);
               end loop;
            end;
         end loop;
      end loop;
   end Product_Ikj;

   A, B, C : Matrix_Access;
   Ms      : Long_Float;
begin
   Read_Two_Operands (A, B, C);
   declare
      Start : constant Clock_Reading := Start_Clock;
   begin
      Product_Ikj (A.all, B.all, C.all);
      Ms := Elapsed_Ms (Start);
   end;
   Finish (C.all, Ms);
exception
   when others => Fail;
end Dense_Product;
