-- | dense-product, another form of the same loops: readArray and writeArray,
-- which check every index against the bounds, in place of unsafeRead and
-- unsafeWrite.
module Main (main) where

import Data.Array.MArray (readArray, writeArray)
import MatrixRun

-- | Float arithmetic is single precision: each product is rounded before it
-- is added, as the loops have it.
multiply :: Int -> Floats -> Floats -> Floats -> IO Floats
multiply n a b c = do
  forLoop 0 n $ \i -> do
    let rowI = i * n
    forLoop 0 n $ \k -> do
      x <- readArray a (rowI + k)
      let rowK = k * n
      forLoop 0 n $ \j -> do
        y <- readArray b (rowK + j)
        z <- readArray c (rowI + j)
        writeArray c (rowI + j) (y * x + z)
  return c

main :: IO ()
main = runProgram $ do
  (n, a, b, c) <- readTwoOperands
  (result, ms) <- timeKernel (multiply n a b c)
  finish n result ms
