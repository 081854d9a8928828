-- | dense-product: M3 = M1 * M2, with the i-k-j loops.
module Main (main) where

import Data.Array.Base (unsafeRead, unsafeWrite)
import MatrixRun

-- | Float arithmetic is single precision: each product is rounded before it
-- is added, as the loops have it.
multiply :: Int -> Floats -> Floats -> Floats -> IO Floats
multiply n a b c = do
  forLoop 0 n $ \i -> do
    let rowI = i * n
    forLoop 0 n $ \k -> do
      x <- unsafeRead a (rowI + k)
      let rowK = k * n
      forLoop 0 n $ \j -> do
        y <- unsafeRead b (rowK + j)
        z <- unsafeRead c (rowI + j)
        unsafeWrite c (rowI + j) (y * x + z)
  return c

main :: IO ()
main = runProgram $ do
  (n, a, b, c) <- readTwoOperands
  (result, ms) <- timeKernel (multiply n a b c)
  finish n result ms
