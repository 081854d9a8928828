defmodule DenseProduct do
  @moduledoc """
  dense-product: M3 = M1 * M2, with the i-k-j loops: for each row i of A,
  c's row starts at zeros and, for k in order, becomes
  c[j] + b[k][j] * a[i][k], the product rounded before it is added.
  """

  def multiply(n, a, b) do
    zeros = List.duplicate(0.0, n)

    for a_row <- a do
      a_row
      |> Enum.zip(b)
      |> Enum.reduce(zeros, fn {x, b_row}, c_row -> add_scaled_row(b_row, x, c_row) end)
    end
  end

  defp add_scaled_row([b_value | b_rest], x, [c_value | c_rest]),
    do: [Single.add(Single.multiply(b_value, x), c_value) | add_scaled_row(b_rest, x, c_rest)]

  defp add_scaled_row([], _, []), do: []

  def main do
    MatrixRun.run(fn ->
      {n, a, b} = MatrixRun.read_two_operands()
      {result, ms} = MatrixRun.time_kernel(fn -> multiply(n, a, b) end)
      MatrixRun.finish(n, result, ms)
    end)
  end
end
