%% dense-addition: M3 = M1 + M2, element by element.
-module(dense_addition).
-export([main/0]).

add(A, B) -> lists:zipwith(fun(ARow, BRow) -> lists:zipwith(fun single:add/2, ARow, BRow) end, A, B).

main() ->
    matrix_run:run(fun() ->
        {N, A, B} = matrix_run:read_two_operands(),
        {Result, Ms} = matrix_run:time_kernel(fun() -> add(A, B) end),
        matrix_run:finish(N, Result, Ms)
    end).
