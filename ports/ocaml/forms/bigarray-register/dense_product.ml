(* dense-product, another form of the same loops: each product rounded to
   single by a store into a one-element float32 Bigarray, read back. *)
open Bigarray

(* The double product of two singles is exact; storing it in the one-element
   single array rounds it, so the sum adds the single product, not the exact
   one (which would be a fused multiply-add). *)
let multiply n (a : Matrix_run.floats) (b : Matrix_run.floats) (c : Matrix_run.floats) =
  let rounded : Matrix_run.floats = Array1.create float32 c_layout 1 in
  for i = 0 to n - 1 do
    let row_i = i * n in
    for k = 0 to n - 1 do
      let x = Array1.unsafe_get a (row_i + k) in
      let row_k = k * n in
      for j = 0 to n - 1 do
        Array1.unsafe_set rounded 0 (Array1.unsafe_get b (row_k + j) *. x);
        Array1.unsafe_set c (row_i + j)
          (Array1.unsafe_get rounded 0 +. Array1.unsafe_get c (row_i + j))
      done
    done
  done;
  c

let () =
  Matrix_run.run (fun () ->
      let n, a, b, c = Matrix_run.read_two_operands () in
      let result, ms = Matrix_run.time_kernel (fun () -> multiply n a b c) in
      Matrix_run.finish n result ms)
