defmodule Single do
  @moduledoc """
  IEEE single-precision arithmetic on Elixir floats. An Erlang float is a
  double that is never infinite nor NaN, so a single is kept as a float when
  it is finite, and otherwise as its 32-bit pattern, an integer. A double
  sum, difference, quotient or product of two finite singles, rounded once
  to single, is the single operation's result: `<<x::float-32>>` rounds as
  the hardware does (to infinity on overflow), and reading it back as a
  float fails exactly for an infinity. The operations that meet an infinity
  or a NaN, or divide by zero, follow the x86 rules: the first NaN operand
  quieted, the default NaN for an invalid operation.
  """
  import Bitwise

  @default_nan 0xFFC00000
  @quiet_bit 0x00400000
  @positive_infinity 0x7F800000
  @sign_bit 0x80000000
  # Beyond every finite single: stands for an infinity in comparisons.
  @beyond_singles 1.0e300

  @compile {:inline, nearest: 1}

  @doc "A finite double rounded to single."
  def nearest(x) do
    case <<x::float-32>> do
      <<y::float-32>> -> y
      <<bits::32>> -> bits
    end
  end

  @doc "The single of a little-endian 32-bit pattern."
  def from_bits(<<y::float-little-32>>), do: y
  def from_bits(<<bits::little-32>>), do: bits

  def to_binary(x) when is_float(x), do: <<x::float-little-32>>
  def to_binary(bits), do: <<bits::little-32>>

  def add(a, b) when is_float(a) and is_float(b), do: nearest(a + b)
  def add(a, b), do: special(:add, a, b)

  def subtract(a, b) when is_float(a) and is_float(b), do: nearest(a - b)
  def subtract(a, b), do: special(:subtract, a, b)

  def multiply(a, b) when is_float(a) and is_float(b), do: nearest(a * b)
  def multiply(a, b), do: special(:multiply, a, b)

  def divide(a, b) when is_float(a) and is_float(b) and b != 0.0, do: nearest(a / b)
  def divide(a, b), do: special(:divide, a, b)

  def magnitude(x) when is_float(x), do: abs(x)
  def magnitude(bits), do: bits &&& bnot(@sign_bit)

  @doc "a > b, false where either is a NaN."
  def greater?(a, b), do: not (nan?(a) or nan?(b)) and ordered(a) > ordered(b)

  @doc "a <= b, false where either is a NaN."
  def at_most?(a, b), do: not (nan?(a) or nan?(b)) and ordered(a) <= ordered(b)

  @doc "+0 or -0; a NaN is not zero."
  def zero?(x), do: is_float(x) and x == 0.0

  defp nan?(x) when is_float(x), do: false
  defp nan?(bits), do: (bits &&& 0x007FFFFF) != 0

  defp ordered(x) when is_float(x), do: x
  defp ordered(bits) when (bits &&& @sign_bit) == 0, do: @beyond_singles
  defp ordered(_), do: -@beyond_singles

  # Sign (0 or 1) and kind (:zero, :finite, :infinity) of a single not a NaN.
  defp class(x) when is_float(x) do
    <<sign::1, _::31>> = <<x::float-32>>
    {sign, if(x == 0.0, do: :zero, else: :finite)}
  end

  defp class(bits), do: {bits >>> 31, :infinity}

  defp infinity(sign), do: @positive_infinity ||| sign <<< 31

  defp zero(0), do: 0.0

  defp zero(1) do
    <<z::float-32>> = <<@sign_bit::32>>
    z
  end

  defp special(operation, a, b) do
    cond do
      nan?(a) -> a ||| @quiet_bit
      nan?(b) -> b ||| @quiet_bit
      true -> special_numbers(operation, class(a), class(b))
    end
  end

  defp special_numbers(:add, {sign, :infinity}, {other, :infinity}) when sign != other, do: @default_nan
  defp special_numbers(:add, {sign, :infinity}, _), do: infinity(sign)
  defp special_numbers(:add, _, {sign, :infinity}), do: infinity(sign)
  defp special_numbers(:subtract, a, {sign, kind}), do: special_numbers(:add, a, {1 - sign, kind})
  defp special_numbers(:multiply, {_, :infinity}, {_, :zero}), do: @default_nan
  defp special_numbers(:multiply, {_, :zero}, {_, :infinity}), do: @default_nan
  defp special_numbers(:multiply, {sign, _}, {other, _}), do: infinity(bxor(sign, other))
  defp special_numbers(:divide, {_, kind}, {_, kind}) when kind != :finite, do: @default_nan
  defp special_numbers(:divide, {sign, :infinity}, {other, _}), do: infinity(bxor(sign, other))
  defp special_numbers(:divide, {sign, _}, {other, :infinity}), do: zero(bxor(sign, other))
  defp special_numbers(:divide, {sign, _}, {other, :zero}), do: infinity(bxor(sign, other))
end
