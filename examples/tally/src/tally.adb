procedure Tally is
   function Next_Count return Integer;
   pragma Import (C, Next_Count, "next_count");
   First : constant Integer := Next_Count;
begin
   pragma Assert (First = 1);
   null;
end Tally;
