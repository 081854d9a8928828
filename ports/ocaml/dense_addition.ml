(* dense-addition: M3 = M1 + M2, element by element. *)
open Bigarray

(* The double sum of two singles, rounded once to single by the store, is
   the single sum. *)
let add count (a : Matrix_run.floats) (b : Matrix_run.floats) (c : Matrix_run.floats) =
  for index = 0 to count - 1 do
    Array1.unsafe_set c index (Array1.unsafe_get a index +. Array1.unsafe_get b index)
  done;
  c

let () =
  Matrix_run.run (fun () ->
      let n, a, b, c = Matrix_run.read_two_operands () in
      let result, ms = Matrix_run.time_kernel (fun () -> add (n * n) a b c) in
      Matrix_run.finish n result ms)
