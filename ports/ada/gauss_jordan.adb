--  gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
--  partial pivoting on an n-by-2n augmented matrix.
with Matrix_Run; use Matrix_Run;

procedure Gauss_Jordan is

   --  Pivot magnitudes at or below this (the float nearest 1e-12) mean
   --  singular.
   Singular_Threshold : constant Float := 1.0E-12;

   --  The inverse of T, or null when a pivot column's best magnitude is at
   --  most Singular_Threshold. The augmented matrix is made here, so that
   --  its cost is timed with the elimination.
   function Inverse_Of (T : Matrix) return Matrix_Access is
      N         : constant Index := T'Length (1);
      Augmented : constant Matrix_Access := Zeros (N, 2 * N);
      M         : Matrix renames Augmented.all;
      Inverse   : Matrix_Access;
   begin
      for R in T'Range (1) loop
         for C in T'Range (2) loop
            M (R, C) := T (R, C);
         end loop;
         M (R, N + R) := 1.0;
      end loop;

      for I in T'Range (1) loop
         declare
            --  Strictly greater: ties keep the upper row and a NaN never
            --  wins.
            Best  : Float := abs M (I, I);
            Pivot : Index := I;
         begin
            for R in I + 1 .. N - 1 loop
               if abs M (R, I) > Best then
                  Best := abs M (R, I);
                  Pivot := R;
               end if;
            end loop;
            if Best <= Singular_Threshold then -- a NaN best carries on
               return null;
            end if;
            if Pivot /= I then
               for C in M'Range (2) loop
                  declare
                     Kept : constant Float := M (I, C);
                  begin
                     M (I, C) := M (Pivot, C);
                     M (Pivot, C) := Kept;
                  end;
               end loop;
            end if;
         end;

         declare
            Pivot_Value : constant Float := M (I, I);
         begin
            for C in M'Range (2) loop
               M (I, C) := M (I, C) / Pivot_Value;
            end loop;
         end;

         for R in T'Range (1) loop
            declare
               Factor : constant Float := M (R, I);
            begin
               --  Also -0; a NaN factor is applied.
               if R /= I and then Factor /= 0.0 then
                  for C in M'Range (2) loop
                     M (R, C) := M (R, C) - M (I, C) * Factor;
                  end loop;
               end if;
            end;
         end loop;
      end loop;

      Inverse := new Matrix (T'Range (1), T'Range (2));
      for R in T'Range (1) loop
         for C in T'Range (2) loop
            Inverse (R, C) := M (R, N + C);
         end loop;
      end loop;
      return Inverse;
   end Inverse_Of;

   T, Inverse : Matrix_Access;
   Ms         : Long_Float;
begin
   T := Read_Matrix ("T.dat");
   declare
      Start : constant Clock_Reading := Start_Clock;
   begin
      Inverse := Inverse_Of (T.all);
      Ms := Elapsed_Ms (Start);
   end;
   if Inverse = null then
      raise Run_Failed;
   end if;
   Finish (Inverse.all, Ms);
exception
   when others => Fail;
end Gauss_Jordan;
