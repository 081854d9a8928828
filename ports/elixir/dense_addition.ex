defmodule DenseAddition do
  @moduledoc "dense-addition: M3 = M1 + M2, element by element."

  def add(a, b), do: Enum.zip_with(a, b, fn a_row, b_row -> Enum.zip_with(a_row, b_row, &Single.add/2) end)

  def main do
    MatrixRun.run(fn ->
      {n, a, b} = MatrixRun.read_two_operands()
      {result, ms} = MatrixRun.time_kernel(fn -> add(a, b) end)
      MatrixRun.finish(n, result, ms)
    end)
  end
end
