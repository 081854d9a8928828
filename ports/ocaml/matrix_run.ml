open Bigarray

type floats = (float, float32_elt, c_layout) Array1.t

exception Failed

let[@inline] single x = Int32.float_of_bits (Int32.bits_of_float x)

external monotonic_ns : unit -> (int64[@unboxed])
  = "matrix_monotonic_ns_boxed" "matrix_monotonic_ns"
[@@noalloc]

(* The most read at once from a pipe, whose length is not known in advance:
   a damaged header cannot make the reader ask for gigabytes first. *)
let read_chunk_bytes = 1 lsl 24

let zeros count =
  let values = Array1.create float32 c_layout count in
  Array1.fill values 0.0;
  values

(* The length of a regular file, or None where it cannot be known (a pipe). *)
let file_length channel = try Some (in_channel_length channel) with Sys_error _ -> None

let read_data channel size =
  let data = Buffer.create (min size read_chunk_bytes) in
  let chunk = Bytes.create (min size read_chunk_bytes) in
  while Buffer.length data < size do
    let wanted = min (Bytes.length chunk) (size - Buffer.length data) in
    let got = input channel chunk 0 wanted in
    if got = 0 then raise Failed;
    Buffer.add_subbytes data chunk 0 got
  done;
  Buffer.contents data

let read_matrix path =
  let channel =
    try open_in_bin path
    with Sys_error _ ->
      prerr_string "Error: File not found\n";
      raise Failed
  in
  Fun.protect
    ~finally:(fun () -> close_in_noerr channel)
    (fun () ->
      let header = try really_input_string channel 4 with End_of_file -> raise Failed in
      let n = Int32.to_int (String.get_int32_le header 0) in
      if n <= 0 then raise Failed;
      let size = 4 * n * n in
      (match file_length channel with
      | Some length when length < 4 + size -> raise Failed (* before taking memory *)
      | _ -> ());
      let data = read_data channel size in
      let values = Array1.create float32 c_layout (n * n) in
      for index = 0 to (n * n) - 1 do
        Array1.unsafe_set values index (Int32.float_of_bits (String.get_int32_le data (4 * index)))
      done;
      (n, values))

let read_two_operands () =
  let n, a = read_matrix "M1.dat" in
  let m, b = read_matrix "M2.dat" in
  if n <> m then raise Failed;
  (n, a, b, zeros (n * n))

let time_kernel kernel =
  let start = monotonic_ns () in
  let result = kernel () in
  let elapsed = Int64.sub (monotonic_ns ()) start in
  (result, Int64.to_float elapsed /. 1e6)

let write_matrix path n (values : floats) =
  let bytes = Bytes.create (4 + (4 * n * n)) in
  Bytes.set_int32_le bytes 0 (Int32.of_int n);
  for index = 0 to (n * n) - 1 do
    Bytes.set_int32_le bytes (4 + (4 * index)) (Int32.bits_of_float (Array1.unsafe_get values index))
  done;
  let channel = try open_out_bin path with Sys_error _ -> raise Failed in
  (* close_out flushes what is still buffered, so a full device shows here. *)
  try
    output_bytes channel bytes;
    close_out channel
  with Sys_error _ ->
    close_out_noerr channel;
    raise Failed

(* The shortest decimal that reads back as ms itself. *)
let shortest ms =
  let rec from digits =
    let text = Printf.sprintf "%.*g" digits ms in
    if digits >= 17 || float_of_string text = ms then text else from (digits + 1)
  in
  from 1

let finish n values ms =
  write_matrix "M3.dat" n values;
  try
    print_string ("{\"execution_time_ms\": " ^ shortest ms ^ "}\n");
    flush stdout
  with Sys_error _ -> raise Failed

let run body =
  try body () with Failed | Sys_error _ | Out_of_memory | Invalid_argument _ -> exit 1
