// The web tests run on Debian 12's own node, 18. A check, not a proof: it names the
// calls newer than node 18 that are easy to reach for, wherever a test or the page's
// scripts use one (the page's own scripts run in browsers, which have them, but they
// share code with the tests).
//
// Usage: node node18_apis.mjs <file>...
import { readFileSync } from 'node:fs';

const NEWER = [
  [/\.toSorted\(/, 'Array.prototype.toSorted (node 20): [...a].sort()'],
  [/\.toReversed\(/, 'Array.prototype.toReversed (node 20): [...a].reverse()'],
  [/\.toSpliced\(/, 'Array.prototype.toSpliced (node 20)'],
  [/\.with\(\s*-?\d/, 'Array.prototype.with (node 20)'],
  [/\b(Object|Map)\.groupBy\(/, 'Object.groupBy, Map.groupBy (node 21)'],
  [/Promise\.withResolvers\(/, 'Promise.withResolvers (node 22)'],
  [/Array\.fromAsync\(/, 'Array.fromAsync (node 22)'],
  [/import\.meta\.(dirname|filename)\b/, "import.meta's dirname and filename (node 20.11)"],
  [/\.isWellFormed\(|\.toWellFormed\(/, 'String.prototype.isWellFormed (node 20)'],
  [/\.(union|intersection|symmetricDifference|isSubsetOf|isSupersetOf|isDisjointFrom)\(/, 'Set methods (node 22)'],
  [/\bnode:test\b.*\b(mock\.timers|snapshot)\b/, 'node:test mock timers, snapshots (node 20.4, 22.3)'],
  [/\bfs(\/promises)?\b.*\bglob\(|\bglobSync\(/, 'fs.glob (node 22)'],
  [/\bprocess\.loadEnvFile\(|\butil\.styleText\(|\bparseEnv\(/, 'process.loadEnvFile, util.styleText (node 20.12, 21.7)'],
];

let found = 0;
for (const file of process.argv.slice(2)) {
  readFileSync(file, 'utf8').split('\n').forEach((line, index) => {
    for (const [pattern, name] of NEWER) {
      if (pattern.test(line)) {
        console.log(`${file}:${index + 1}: ${name}`);
        found++;
      }
    }
  });
}
if (found > 0) {
  console.log(`node18_apis: ${found} calls newer than node 18, which Debian 12 ships`);
  process.exit(1);
}
