# frozen_string_literal: true

# Rounding to IEEE single precision. Ruby's Float is a double, which holds
# every single exactly; a double sum, difference, quotient or product of two
# singles rounded once to single is the single operation's result.
#
# pack('f') rounds a double to single as the hardware does, with two
# exceptions: it turns every NaN into one NaN (dropping its sign and
# payload) and every magnitude beyond the largest single into infinity,
# where rounding gives the largest single up to the midpoint towards 2**128.
module Single
  MAX = [0x7f7fffff].pack('L').unpack1('f')
  # The least magnitude that rounds to infinity (the midpoint rounds to even).
  OVERFLOW = 2.0**128 - 2.0**103

  # x rounded to single, as the double that holds it.
  def self.round(x)
    return [x].pack('f').unpack1('f') if x.abs <= MAX # false for NaN

    beyond(x)
  end

  # Every element rounded to single, in a new array.
  def self.round_all(values)
    rounded = values.pack('f*').unpack('f*')
    # A double sum of finite singles is finite, so a finite sum says no
    # element met pack's exceptions.
    return rounded if rounded.sum.finite?

    values.map { |x| round(x) }
  end

  # The singles as little-endian bytes, NaN payloads kept.
  def self.pack_little_endian(values)
    return values.pack('e*') if values.sum.finite?

    values.map { |x| bits(x) }.pack('V*')
  end

  # A NaN or a magnitude beyond MAX, rounded.
  def self.beyond(x)
    return [bits(x)].pack('L').unpack1('f') if x.nan?

    magnitude = x.abs < OVERFLOW ? MAX : Float::INFINITY
    x.positive? ? magnitude : -magnitude
  end

  # The single's bit pattern of x, a double holding a single or a NaN: the
  # NaN keeps its sign and the top of its payload, as the hardware keeps them.
  def self.bits(x)
    return [x].pack('f').unpack1('L') unless x.nan?

    double = [x].pack('D').unpack1('Q')
    ((double >> 32) & 0x80000000) | 0x7fc00000 | ((double >> 29) & 0x3fffff)
  end
end
