(** What the three programs share: the matrix files, the monotonic clock,
    the timing line and the one way a run fails (exit status 1, nothing on
    standard output, M3.dat untouched). *)

(** Matrices of singles, row-major: reading an element gives the double that
    holds it, and storing one rounds a double to single once. *)
type floats = (float, Bigarray.float32_elt, Bigarray.c_layout) Bigarray.Array1.t

(** [single x] is [x] rounded to single precision, as the double that holds
    it: through its bit pattern, by C's conversion (NaN payloads kept). On
    this port's loops it is twice as fast as a store into a one-element
    float32 Bigarray read back (docs/languages/ocaml.md). *)
val single : float -> float

(** Raised where the run cannot go on; [run] turns it into exit status 1. *)
exception Failed

(** [count] singles, every one +0 (so that its pages are written). *)
val zeros : int -> floats

(** [read_matrix path] is [(n, elements)]; a file that cannot be opened ends
    the run with [Error: File not found], a damaged one silently. *)
val read_matrix : string -> int * floats

(** M1.dat and M2.dat, of one side length, and a zeroed result for them. *)
val read_two_operands : unit -> int * floats * floats * floats

(** [time_kernel f] runs [f ()] once: its result and its wall time in ms. *)
val time_kernel : (unit -> 'a) -> 'a * float

(** Writes M3.dat, then the timing line. *)
val finish : int -> floats -> float -> unit

(** Runs the program's body; any failure ends the run with exit status 1. *)
val run : (unit -> unit) -> unit
