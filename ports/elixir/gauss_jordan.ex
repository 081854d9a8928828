defmodule GaussJordan do
  @moduledoc """
  gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
  partial pivoting on the n-by-2n augmented matrix [T | I], a list of rows.
  """

  @doc "The inverse's rows, or :singular."
  def invert(n, matrix) do
    threshold = Single.nearest(1.0e-12)

    augmented =
      for {row, r} <- Enum.with_index(matrix),
          do: row ++ for(c <- 0..(n - 1), do: if(c == r, do: 1.0, else: 0.0))

    try do
      0..(n - 1)
      |> Enum.reduce(augmented, fn i, rows -> eliminate(i, rows, threshold) end)
      |> Enum.map(&Enum.drop(&1, n))
    catch
      :singular -> :singular
    end
  end

  # Pivot column i (0-based) over the rows.
  defp eliminate(i, rows, threshold) do
    [first | below] = Enum.drop(rows, i)
    {pivot, best} = best_row(i, below, i + 1, i, Single.magnitude(Enum.at(first, i)))
    if Single.at_most?(best, threshold), do: throw(:singular)  # a NaN best carries on
    swapped = if pivot == i, do: rows, else: swap(i, pivot, rows)
    unscaled = Enum.at(swapped, i)
    pivot_value = Enum.at(unscaled, i)
    pivot_row = Enum.map(unscaled, &Single.divide(&1, pivot_value))

    for {row, r} <- Enum.with_index(swapped) do
      if r == i, do: pivot_row, else: subtract_scaled(row, pivot_row, Enum.at(row, i))
    end
  end

  # Strictly greater: ties keep the upper row and a NaN never wins.
  defp best_row(_, [], _, pivot, best), do: {pivot, best}

  defp best_row(i, [row | rest], r, pivot, best) do
    magnitude = Single.magnitude(Enum.at(row, i))

    if Single.greater?(magnitude, best),
      do: best_row(i, rest, r + 1, r, magnitude),
      else: best_row(i, rest, r + 1, pivot, best)
  end

  defp swap(i, p, rows) do
    tuple = List.to_tuple(rows)
    tuple |> put_elem(i, elem(tuple, p)) |> put_elem(p, elem(tuple, i)) |> Tuple.to_list()
  end

  # row - pivot_row * factor, each product rounded before it is subtracted;
  # a zero factor (also -0) leaves the row, a NaN factor is applied.
  defp subtract_scaled(row, pivot_row, factor) do
    if Single.zero?(factor),
      do: row,
      else: Enum.zip_with(row, pivot_row, fn x, p -> Single.subtract(x, Single.multiply(p, factor)) end)
  end

  def main do
    MatrixRun.run(fn ->
      {n, matrix} = MatrixRun.read_matrix("T.dat")

      case MatrixRun.time_kernel(fn -> invert(n, matrix) end) do
        {:singular, _} -> MatrixRun.fail()
        {inverse, ms} -> MatrixRun.finish(n, inverse, ms)
      end
    end)
  end
end
