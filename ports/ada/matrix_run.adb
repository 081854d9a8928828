with Ada.Command_Line;
with Ada.Directories;
with Ada.Long_Float_Text_IO;
with Ada.Streams.Stream_IO;
with Ada.Text_IO;

package body Matrix_Run is

   use Ada.Streams;
   use Ada.Streams.Stream_IO;
   use type Interfaces.Integer_32;

   --  The bytes of a matrix's elements, as they lie in memory and in a file.
   function Elements_Bytes (M : Matrix_Access) return Stream_Element_Offset is
     (Stream_Element_Offset (M'Length (1) * M'Length (2) * (Float'Size / 8)));

   --  Reads one byte of every 4 KiB page: the first access of a process to a
   --  page that a read filled can still cost a fault in the host of a
   --  virtual machine, and this keeps it out of the timed kernel.
   procedure Touch_Every_Page (M : Matrix_Access) is
      Bytes : constant Stream_Element_Offset := Elements_Bytes (M);
      Data  : Stream_Element_Array (1 .. Bytes) with Import, Address => M.all'Address;
      Sink  : Stream_Element with Volatile;
      Offset : Stream_Element_Offset := 1;
   begin
      while Offset <= Bytes loop
         Sink := Data (Offset);
         Offset := Offset + 4096;
      end loop;
   end Touch_Every_Page;

   --  The length of the file at Path, or -1 where it cannot be known in
   --  advance (a pipe): there the read alone finds a short file.
   function Known_Length (Path : String) return Long_Long_Integer is
      use Ada.Directories;
   begin
      if Kind (Path) = Ordinary_File then
         return Long_Long_Integer (Size (Path));
      end if;
      return -1;
   end Known_Length;

   function Read_Matrix (Path : String) return Matrix_Access is
      File   : File_Type;
      Header : Interfaces.Integer_32;
   begin
      begin
         Open (File, In_File, Path);
      exception
         when others =>
            Ada.Text_IO.Put_Line (Ada.Text_IO.Standard_Error, "Error: File not found");
            raise Run_Failed;
      end;
      Interfaces.Integer_32'Read (Stream (File), Header);
      if Header <= 0 then
         raise Run_Failed;
      end if;
      declare
         N      : constant Index := Index (Header);
         Length : constant Long_Long_Integer := Known_Length (Path);
      begin
         --  A regular file too short for its declared side is refused
         --  before its memory is taken.
         if Length >= 0 and then (Length - 4) / 4 < Long_Long_Integer (N * N) then
            raise Run_Failed;
         end if;
         declare
            M    : constant Matrix_Access := new Matrix (0 .. N - 1, 0 .. N - 1);
            Data : Stream_Element_Array (1 .. Elements_Bytes (M))
              with Import, Address => M.all'Address;
            Last : Stream_Element_Offset;
         begin
            Read (File, Data, Last);
            if Last /= Data'Last then
               raise Run_Failed;
            end if;
            Close (File);
            Touch_Every_Page (M);
            return M;
         end;
      end;
   end Read_Matrix;

   function Zeros (Rows, Columns : Index) return Matrix_Access is
      M : constant Matrix_Access := new Matrix (0 .. Rows - 1, 0 .. Columns - 1);
   begin
      for R in M'Range (1) loop
         for C in M'Range (2) loop
            M (R, C) := 0.0;
         end loop;
      end loop;
      return M;
   end Zeros;

   procedure Read_Two_Operands (A, B, C : out Matrix_Access) is
   begin
      A := Read_Matrix ("M1.dat");
      B := Read_Matrix ("M2.dat");
      if A'Length (1) /= B'Length (1) then
         raise Run_Failed;
      end if;
      C := Zeros (A'Length (1), A'Length (1));
   end Read_Two_Operands;

   function Start_Clock return Clock_Reading is (Time => Ada.Real_Time.Clock);

   function Elapsed_Ms (Start : Clock_Reading) return Long_Float is
      use Ada.Real_Time;
      Nanosecond : constant Duration := 1.0E-9;
      Elapsed    : constant Duration := To_Duration (Clock - Start.Time);
   begin
      --  A whole count of nanoseconds (Duration's step), divided once.
      return Long_Float (Long_Long_Integer (Elapsed / Nanosecond)) / 1.0E6;
   end Elapsed_Ms;

   procedure Write_Matrix (Path : String; Result : Matrix) is
      File   : File_Type;
      Header : constant Interfaces.Integer_32 := Interfaces.Integer_32 (Result'Length (1));
      Data   : Stream_Element_Array
        (1 .. Stream_Element_Offset (Result'Length (1) * Result'Length (2) * 4))
        with Import, Address => Result'Address;
   begin
      Create (File, Out_File, Path);
      Interfaces.Integer_32'Write (Stream (File), Header);
      Write (File, Data);
      Close (File); -- flushes: a full device shows here
   end Write_Matrix;

   --  The shortest decimal that reads back as Ms itself.
   function Shortest (Ms : Long_Float) return String is
      Text : String (1 .. 40);
   begin
      for Digits_Wanted in 1 .. 17 loop
         Ada.Long_Float_Text_IO.Put (Text, Ms, Aft => Digits_Wanted - 1, Exp => 1);
         exit when Long_Float'Value (Text) = Ms;
      end loop;
      for First in Text'Range loop
         if Text (First) /= ' ' then
            return Text (First .. Text'Last);
         end if;
      end loop;
      return Text;
   end Shortest;

   procedure Finish (Result : Matrix; Ms : Long_Float) is
   begin
      Write_Matrix ("M3.dat", Result);
      Ada.Text_IO.Put_Line ("{""execution_time_ms"": " & Shortest (Ms) & "}");
      Ada.Text_IO.Flush;
   end Finish;

   procedure Fail is
   begin
      Ada.Command_Line.Set_Exit_Status (Ada.Command_Line.Failure);
   end Fail;

end Matrix_Run;
