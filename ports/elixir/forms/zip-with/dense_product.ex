defmodule DenseProduct do
  @moduledoc """
  dense-product, another form of the same loops: c's row updated for each
  k by Enum.zip_with and a closure, in place of the explicit recursion.
  """

  def multiply(n, a, b) do
    zeros = List.duplicate(0.0, n)

    for a_row <- a do
      a_row
      |> Enum.zip(b)
      |> Enum.reduce(zeros, fn {x, b_row}, c_row ->
        Enum.zip_with(b_row, c_row, fn b_value, c_value -> Single.add(Single.multiply(b_value, x), c_value) end)
      end)
    end
  end

  def main do
    MatrixRun.run(fn ->
      {n, a, b} = MatrixRun.read_two_operands()
      {result, ms} = MatrixRun.time_kernel(fn -> multiply(n, a, b) end)
      MatrixRun.finish(n, result, ms)
    end)
  end
end
