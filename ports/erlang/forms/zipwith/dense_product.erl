%% dense-product, another form of the same loops: c's row updated for each
%% k by lists:zipwith and a fun, in place of the explicit recursion.
-module(dense_product).
-export([main/0]).

multiply(N, A, B) ->
    Zeros = lists:duplicate(N, 0.0),
    [lists:foldl(fun({X, BRow}, CRow) ->
                         lists:zipwith(fun(BValue, CValue) -> single:add(single:multiply(BValue, X), CValue) end,
                                       BRow, CRow)
                 end, Zeros, lists:zip(ARow, B))
     || ARow <- A].

main() ->
    matrix_run:run(fun() ->
        {N, A, B} = matrix_run:read_two_operands(),
        {Result, Ms} = matrix_run:time_kernel(fun() -> multiply(N, A, B) end),
        matrix_run:finish(N, Result, Ms)
    end).
