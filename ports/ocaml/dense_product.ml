(* dense-product: M3 = M1 * M2, with the i-k-j loops. *)
open Bigarray

(* The double product of two singles is exact; rounded to single before it
   is added, the sum adds the single product, not the exact one (which would
   be a fused multiply-add). The store into c rounds the sum. *)
let multiply n (a : Matrix_run.floats) (b : Matrix_run.floats) (c : Matrix_run.floats) =
  for i = 0 to n - 1 do
    let row_i = i * n in
    for k = 0 to n - 1 do
      let x = Array1.unsafe_get a (row_i + k) in
      let row_k = k * n in
      for j = 0 to n - 1 do
        let product = Matrix_run.single (Array1.unsafe_get b (row_k + j) *. x) in
        Array1.unsafe_set c (row_i + j) (product +. Array1.unsafe_get c (row_i + j))
      done
    done
  done;
  c

let () =
  Matrix_run.run (fun () ->
      let n, a, b, c = Matrix_run.read_two_operands () in
      let result, ms = Matrix_run.time_kernel (fun () -> multiply n a b c) in
      Matrix_run.finish n result ms)
