(* gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
   partial pivoting on the n-by-2n augmented matrix [T | I]. *)
open Bigarray

(* Typed, so that each access compiles to a load or store of a float32, not
   a call of the generic Bigarray accessor. *)
let[@inline] get (w : Matrix_run.floats) index = Array1.unsafe_get w index
let[@inline] set (w : Matrix_run.floats) index value = Array1.unsafe_set w index value

(* A pivot column whose largest magnitude is at most this is singular. *)
let singular_threshold = Matrix_run.single 1e-12

let swap_rows (w : Matrix_run.floats) first second width =
  for c = 0 to width - 1 do
    let kept = get w (first + c) in
    set w (first + c) (get w (second + c));
    set w (second + c) kept
  done

(* A true division per element, never a multiplication by the reciprocal. *)
let divide_row (w : Matrix_run.floats) row pivot width =
  for c = 0 to width - 1 do
    set w (row + c) (get w (row + c) /. pivot)
  done

(* Each product is rounded to single before it is subtracted. *)
let subtract_scaled_row (w : Matrix_run.floats) row pivot_row factor width =
  for c = 0 to width - 1 do
    let product = Matrix_run.single (get w (pivot_row + c) *. factor) in
    set w (row + c) (get w (row + c) -. product)
  done

(* The inverse, or None when the matrix is singular. *)
let invert n (a : Matrix_run.floats) =
  let width = 2 * n in
  let w = Matrix_run.zeros (n * width) in
  for r = 0 to n - 1 do
    Array1.blit (Array1.sub a (r * n) n) (Array1.sub w (r * width) n);
    set w ((r * width) + n + r) 1.0
  done;
  let rec eliminate i =
    if i = n then true
    else begin
      (* Strictly greater: ties keep the upper row and a NaN never wins. *)
      let best = ref (Float.abs (get w ((i * width) + i))) and pivot = ref i in
      for r = i + 1 to n - 1 do
        let magnitude = Float.abs (get w ((r * width) + i)) in
        if magnitude > !best then begin
          best := magnitude;
          pivot := r
        end
      done;
      if !best <= singular_threshold then false (* a NaN best carries on *)
      else begin
        let row_i = i * width in
        if !pivot <> i then swap_rows w row_i (!pivot * width) width;
        divide_row w row_i (get w (row_i + i)) width;
        for r = 0 to n - 1 do
          let factor = get w ((r * width) + i) in
          (* also -0; a NaN factor is not zero and is applied *)
          if r <> i && factor <> 0.0 then subtract_scaled_row w (r * width) row_i factor width
        done;
        eliminate (i + 1)
      end
    end
  in
  if eliminate 0 then begin
    let inverse = Array1.create float32 c_layout (n * n) in
    for r = 0 to n - 1 do
      Array1.blit (Array1.sub w ((r * width) + n) n) (Array1.sub inverse (r * n) n)
    done;
    Some inverse
  end
  else None

let () =
  Matrix_run.run (fun () ->
      let n, t = Matrix_run.read_matrix "T.dat" in
      match Matrix_run.time_kernel (fun () -> invert n t) with
      | None, _ -> raise Matrix_run.Failed
      | Some inverse, ms -> Matrix_run.finish n inverse ms)
