%% dense-product: M3 = M1 * M2, with the i-k-j loops: for each row i of A,
%% c's row starts at zeros and, for k in order, becomes
%% c[j] + b[k][j] * a[i][k], the product rounded before it is added.
-module(dense_product).
-export([main/0]).

multiply(N, A, B) ->
    Zeros = lists:duplicate(N, 0.0),
    [lists:foldl(fun({X, BRow}, CRow) -> add_scaled_row(BRow, X, CRow) end, Zeros, lists:zip(ARow, B))
     || ARow <- A].

add_scaled_row([BValue | BRest], X, [CValue | CRest]) ->
    [single:add(single:multiply(BValue, X), CValue) | add_scaled_row(BRest, X, CRest)];
add_scaled_row([], _, []) -> [].

main() ->
    matrix_run:run(fun() ->
        {N, A, B} = matrix_run:read_two_operands(),
        {Result, Ms} = matrix_run:time_kernel(fun() -> multiply(N, A, B) end),
        matrix_run:finish(N, Result, Ms)
    end).
