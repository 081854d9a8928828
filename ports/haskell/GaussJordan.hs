-- | gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
-- partial pivoting on the n-by-2n augmented matrix [T | I].
module Main (main) where

import Control.Exception (throwIO)
import Data.Array.Base (unsafeRead, unsafeWrite)
import Data.IORef (newIORef, readIORef, writeIORef)
import MatrixRun

-- | A pivot column whose largest magnitude is at most this is singular.
singularThreshold :: Float
singularThreshold = 1e-12

swapRows :: Floats -> Int -> Int -> Int -> IO ()
swapRows w first second width = forLoop 0 width $ \c -> do
  x <- unsafeRead w (first + c)
  y <- unsafeRead w (second + c)
  unsafeWrite w (first + c) y
  unsafeWrite w (second + c) x

-- | A true division per element, never a multiplication by the reciprocal.
divideRow :: Floats -> Int -> Float -> Int -> IO ()
divideRow w row pivot width = forLoop 0 width $ \c -> do
  x <- unsafeRead w (row + c)
  unsafeWrite w (row + c) (x / pivot)

subtractScaledRow :: Floats -> Int -> Int -> Float -> Int -> IO ()
subtractScaledRow w row pivotRow factor width = forLoop 0 width $ \c -> do
  x <- unsafeRead w (row + c)
  p <- unsafeRead w (pivotRow + c)
  unsafeWrite w (row + c) (x - p * factor)

-- | The row holding column i's pivot: strictly greater, so ties keep the
-- upper row and a NaN never wins; and the pivot's magnitude.
findPivot :: Floats -> Int -> Int -> Int -> IO (Int, Float)
findPivot w n width i = do
  first <- abs <$> unsafeRead w (i * width + i)
  let go :: Int -> Int -> Float -> IO (Int, Float)
      go r pivot best
        | r >= n = return (pivot, best)
        | otherwise = do
            magnitude <- abs <$> unsafeRead w (r * width + i)
            if magnitude > best then go (r + 1) r magnitude else go (r + 1) pivot best
  go (i + 1) i first

-- | The inverse, or Nothing when the matrix is singular.
invert :: Int -> Floats -> IO (Maybe Floats)
invert n a = do
  let width = 2 * n
  w <- zeros (n * width)
  forLoop 0 n $ \r -> do
    forLoop 0 n $ \c -> unsafeRead a (r * n + c) >>= unsafeWrite w (r * width + c)
    unsafeWrite w (r * width + n + r) 1
  singular <- newIORef False
  let eliminate :: Int -> IO ()
      eliminate i
        | i >= n = return ()
        | otherwise = do
            (pivot, best) <- findPivot w n width i
            if best <= singularThreshold -- a NaN best carries on
              then writeIORef singular True
              else do
                let rowI = i * width
                if pivot /= i then swapRows w rowI (pivot * width) width else return ()
                unsafeRead w (rowI + i) >>= \v -> divideRow w rowI v width
                forLoop 0 n $ \r -> do
                  factor <- unsafeRead w (r * width + i)
                  -- also -0; a NaN factor is not zero and is applied
                  if r /= i && factor /= 0 then subtractScaledRow w (r * width) rowI factor width else return ()
                eliminate (i + 1)
  eliminate 0
  isSingular <- readIORef singular
  if isSingular
    then return Nothing
    else do
      inverse <- zeros (n * n)
      forLoop 0 n $ \r -> forLoop 0 n $ \c -> unsafeRead w (r * width + n + c) >>= unsafeWrite inverse (r * n + c)
      return (Just inverse)

main :: IO ()
main = runProgram $ do
  (n, t) <- readMatrix "T.dat"
  (inverse, ms) <- timeKernel (invert n t)
  case inverse of
    Nothing -> throwIO RunFailed
    Just values -> finish n values ms
