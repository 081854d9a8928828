// dense-addition: M3 = M1 + M2, element by element.
import { guarded, runTwoOperand } from './timed-run.mjs';

// JavaScript adds in double precision; Math.fround rounds each sum to single.
function add(n, a, b, c) {
  for (let i = 0; i < c.length; i++) c[i] = Math.fround(a[i] + b[i]);
}

guarded(() => runTwoOperand(add));
