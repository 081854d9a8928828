%% What the three programs share: the matrix files, the monotonic clock, the
%% timing line and the one way a run fails (exit status 1, nothing on
%% standard output, M3.dat untouched). A matrix is a list of its rows, each
%% a list of singles (see single).
-module(matrix_run).
-export([fail/0, read_matrix/1, read_two_operands/0, time_kernel/1, finish/3, run/1]).

%% The most read at once from a pipe, whose length is not known in advance:
%% a damaged header cannot make the reader ask for gigabytes first.
-define(READ_CHUNK_BYTES, 16#1000000).

fail() -> throw(run_failed).

read_exactly(File, Size) -> read_exactly(File, Size, []).

read_exactly(_, 0, Chunks) -> iolist_to_binary(lists:reverse(Chunks));
read_exactly(File, Left, Chunks) ->
    case file:read(File, min(Left, ?READ_CHUNK_BYTES)) of
        {ok, Chunk} -> read_exactly(File, Left - byte_size(Chunk), [Chunk | Chunks]);
        _ -> fail()
    end.

%% The length of a regular file, or none where it is not one (a pipe).
file_length(Path) ->
    case file:read_file_info(Path) of
        {ok, {file_info, Size, regular, _, _, _, _, _, _, _, _, _, _, _}} -> Size;
        _ -> none
    end.

%% {N, Rows} of the matrix file at Path.
read_matrix(Path) ->
    File = case file:open(Path, [read, raw, binary]) of
               {ok, Opened} -> Opened;
               {error, _} ->
                   io:put_chars(standard_error, "Error: File not found\n"),
                   fail()
           end,
    <<N:32/signed-little>> = read_exactly(File, 4),
    N > 0 orelse fail(),
    Size = 4 * N * N,
    case file_length(Path) of
        Length when is_integer(Length), Length < 4 + Size -> fail(); % before taking memory
        _ -> ok
    end,
    Data = read_exactly(File, Size),
    file:close(File),
    {N, rows(N, Data)}.

rows(_, <<>>) -> [];
rows(N, Data) ->
    <<Row:(4 * N)/binary, Rest/binary>> = Data,
    [[single:from_bits(Bits) || <<Bits:4/binary>> <= Row] | rows(N, Rest)].

%% M1.dat and M2.dat, of one side length.
read_two_operands() ->
    {N, A} = read_matrix("M1.dat"),
    {M, B} = read_matrix("M2.dat"),
    N =:= M orelse fail(),
    {N, A, B}.

%% {Kernel()'s result, its wall time in ms}.
time_kernel(Kernel) ->
    Start = erlang:monotonic_time(nanosecond),
    Result = Kernel(),
    Elapsed = erlang:monotonic_time(nanosecond) - Start,
    {Result, Elapsed / 1.0e6}.

%% Writes M3.dat, then the timing line (float_to_list with short: the
%% shortest decimal that reads back as the same double).
finish(N, Rows, Ms) ->
    Data = [<<N:32/signed-little>> | [[single:to_binary(X) || X <- Row] || Row <- Rows]],
    ok =:= file:write_file("M3.dat", Data) orelse fail(),
    io:put_chars(["{\"execution_time_ms\": ", float_to_list(Ms, [short]), "}\n"]).

%% Runs the program, then stops the runtime: status 0, or 1 on any failure.
run(Body) ->
    Status = try Body(), 0 catch _:_ -> 1 end,
    erlang:halt(Status).
