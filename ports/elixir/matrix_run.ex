defmodule MatrixRun do
  @moduledoc """
  What the three programs share: the matrix files, the monotonic clock, the
  timing line and the one way a run fails (exit status 1, nothing on
  standard output, M3.dat untouched). A matrix is a list of its rows, each
  a list of singles (see `Single`).
  """

  # The most read at once from a pipe, whose length is not known in
  # advance: a damaged header cannot make the reader ask for gigabytes first.
  @read_chunk_bytes 16 * 1024 * 1024

  def fail, do: throw(:run_failed)

  defp read_exactly(file, size, chunks \\ [])
  defp read_exactly(_, 0, chunks), do: chunks |> Enum.reverse() |> IO.iodata_to_binary()

  defp read_exactly(file, left, chunks) do
    case :file.read(file, min(left, @read_chunk_bytes)) do
      {:ok, chunk} -> read_exactly(file, left - byte_size(chunk), [chunk | chunks])
      _ -> fail()
    end
  end

  # The length of a regular file, or nil where it is not one (a pipe).
  defp file_length(path) do
    case File.stat(path) do
      {:ok, %File.Stat{type: :regular, size: size}} -> size
      _ -> nil
    end
  end

  @doc "{n, rows} of the matrix file at path."
  def read_matrix(path) do
    file =
      case :file.open(path, [:read, :raw, :binary]) do
        {:ok, opened} ->
          opened

        {:error, _} ->
          IO.write(:stderr, "Error: File not found\n")
          fail()
      end

    <<n::signed-little-32>> = read_exactly(file, 4)
    if n <= 0, do: fail()
    size = 4 * n * n
    length = file_length(path)
    if length != nil and length < 4 + size, do: fail()  # before taking memory
    data = read_exactly(file, size)
    :file.close(file)
    {n, rows(n, data)}
  end

  defp rows(_, <<>>), do: []

  defp rows(n, data) do
    <<row::binary-size(4 * n), rest::binary>> = data
    [for(<<bits::binary-4 <- row>>, do: Single.from_bits(bits)) | rows(n, rest)]
  end

  @doc "M1.dat and M2.dat, of one side length."
  def read_two_operands do
    {n, a} = read_matrix("M1.dat")
    {m, b} = read_matrix("M2.dat")
    if n != m, do: fail()
    {n, a, b}
  end

  @doc "{kernel's result, its wall time in ms}."
  def time_kernel(kernel) do
    start = System.monotonic_time(:nanosecond)
    result = kernel.()
    elapsed = System.monotonic_time(:nanosecond) - start
    {result, elapsed / 1.0e6}
  end

  @doc """
  Writes M3.dat, then the timing line (Float.to_string: the shortest
  decimal that reads back as the same double).
  """
  def finish(n, rows, ms) do
    data = [<<n::signed-little-32>> | Enum.map(rows, fn row -> Enum.map(row, &Single.to_binary/1) end)]
    if File.write("M3.dat", data) != :ok, do: fail()
    IO.write(["{\"execution_time_ms\": ", Float.to_string(ms), "}\n"])
  end

  @doc "Runs the program, then stops the runtime: status 0, or 1 on any failure."
  def run(body) do
    status =
      try do
        body.()
        0
      catch
        _, _ -> 1
      end

    System.halt(status)
  end
end
