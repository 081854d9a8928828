%% gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
%% partial pivoting on the n-by-2n augmented matrix [T | I], a list of rows.
-module(gauss_jordan).
-export([main/0]).

%% The inverse's rows, or singular.
invert(N, Matrix) ->
    Threshold = single:nearest(1.0e-12),
    Augmented = [Row ++ [case C of R -> 1.0; _ -> 0.0 end || C <- lists:seq(1, N)]
                 || {R, Row} <- lists:zip(lists:seq(1, N), Matrix)],
    try lists:foldl(fun(I, Rows) -> eliminate(I, Rows, Threshold) end, Augmented, lists:seq(1, N)) of
        Rows -> [lists:nthtail(N, Row) || Row <- Rows]
    catch
        throw:singular -> singular
    end.

%% Pivot column I (1-based) over the rows.
eliminate(I, Rows, Threshold) ->
    [First | Below] = lists:nthtail(I - 1, Rows),
    {Pivot, Best} = best_row(I, Below, I + 1, I, single:magnitude(lists:nth(I, First))),
    single:at_most(Best, Threshold) andalso throw(singular), % a NaN best carries on
    Swapped = case Pivot of
                  I -> Rows;
                  _ -> swap(I, Pivot, Rows)
              end,
    PivotRow0 = lists:nth(I, Swapped),
    PivotValue = lists:nth(I, PivotRow0),
    PivotRow = [single:divide(X, PivotValue) || X <- PivotRow0],
    [case R of
         I -> PivotRow;
         _ -> subtract_scaled(Row, PivotRow, lists:nth(I, Row))
     end || {R, Row} <- lists:zip(lists:seq(1, length(Swapped)), Swapped)].

%% Strictly greater: ties keep the upper row and a NaN never wins.
best_row(_, [], _, Pivot, Best) -> {Pivot, Best};
best_row(I, [Row | Rest], R, Pivot, Best) ->
    Magnitude = single:magnitude(lists:nth(I, Row)),
    case single:greater(Magnitude, Best) of
        true -> best_row(I, Rest, R + 1, R, Magnitude);
        false -> best_row(I, Rest, R + 1, Pivot, Best)
    end.

swap(I, P, Rows) ->
    Tuple = list_to_tuple(Rows),
    tuple_to_list(setelement(P, setelement(I, Tuple, element(P, Tuple)), element(I, Tuple))).

%% Row - PivotRow * Factor, each product rounded before it is subtracted; a
%% zero factor (also -0) leaves the row, a NaN factor is applied.
subtract_scaled(Row, PivotRow, Factor) ->
    case single:is_zero(Factor) of
        true -> Row;
        false -> lists:zipwith(fun(X, P) -> single:subtract(X, single:multiply(P, Factor)) end, Row, PivotRow)
    end.

main() ->
    matrix_run:run(fun() ->
        {N, Matrix} = matrix_run:read_matrix("T.dat"),
        case matrix_run:time_kernel(fun() -> invert(N, Matrix) end) of
            {singular, _} -> matrix_run:fail();
            {Inverse, Ms} -> matrix_run:finish(N, Inverse, Ms)
        end
    end).
