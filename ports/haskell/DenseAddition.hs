-- | dense-addition: M3 = M1 + M2, element by element.
module Main (main) where

import Data.Array.Base (unsafeRead, unsafeWrite)
import MatrixRun

add :: Int -> Floats -> Floats -> Floats -> IO Floats
add count a b c = do
  forLoop 0 count $ \i -> do
    x <- unsafeRead a i
    y <- unsafeRead b i
    unsafeWrite c i (x + y)
  return c

main :: IO ()
main = runProgram $ do
  (n, a, b, c) <- readTwoOperands
  (result, ms) <- timeKernel (add (n * n) a b c)
  finish n result ms
