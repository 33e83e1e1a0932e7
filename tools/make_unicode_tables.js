#!/usr/bin/env node
// Writes platform/regex/unicode_tables.cpp, the Unicode 6.3 tables of the pattern facility, from
// two npm data packages unpacked on disk:
//   unicode-6.3.0                   general categories, scripts, blocks, Alphabetic, case folding
//   unicode-property-value-aliases  the other names of the values (short names, old names)
//
//   node tools/make_unicode_tables.js UNICODE_6_3_0_DIR ALIASES_DIR
//
// The header of the generated file gives the exact commands, versions included.
// The packages' files are read as data and parsed here; none of their code is run. An alias
// counts only when the value it names exists in 6.3, so names of later scripts and blocks stay
// unknown. The checks below stop the run when the data is not what the tables assume.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const MAX_CODE_POINT = 0x10ffff;
const OUTPUT = path.join(__dirname, '..', 'platform', 'regex', 'unicode_tables.cpp');

// The leaf general categories, in the order of GeneralCategory in unicode_tables.h.
const LEAF_CATEGORIES = [
  'Lu', 'Ll', 'Lt', 'Lm', 'Lo', 'Mn', 'Mc', 'Me', 'Nd', 'Nl', 'No', 'Pc', 'Pd', 'Ps', 'Pe',
  'Pi', 'Pf', 'Po', 'Sm', 'Sc', 'Sk', 'So', 'Zs', 'Zl', 'Zp', 'Cc', 'Cf', 'Cs', 'Co', 'Cn',
];

// The group categories and their leaves; "L&" is the spelling of LC in the data files' comments.
const GROUP_CATEGORIES = {
  L: ['Lu', 'Ll', 'Lt', 'Lm', 'Lo'],
  LC: ['Lu', 'Ll', 'Lt'],
  M: ['Mn', 'Mc', 'Me'],
  N: ['Nd', 'Nl', 'No'],
  P: ['Pc', 'Pd', 'Ps', 'Pe', 'Pi', 'Pf', 'Po'],
  S: ['Sm', 'Sc', 'Sk', 'So'],
  Z: ['Zs', 'Zl', 'Zp'],
  C: ['Cc', 'Cf', 'Cs', 'Co', 'Cn'],
};
const EXTRA_CATEGORY_NAMES = { 'L&': 'LC' };

function fail(message) {
  process.stderr.write(`make_unicode_tables: ${message}\n`);
  process.exit(1);
}

// "module.exports=" followed by a JSON array, a gzipped JSON array given as a byte array, or a
// Map built from a JSON array of pairs.
function readExports(file) {
  const text = fs.readFileSync(file, 'utf8').trim().replace(/;$/, '');
  const prefix = 'module.exports=';
  if (!text.startsWith(prefix)) fail(`${file}: unexpected layout`);
  const body = text.slice(prefix.length);
  const gzipped = /^JSON\.parse\(require\('zlib'\)\.gunzipSync\(Buffer\.from\((\[[\d,]*\])\)\)\)$/.exec(body);
  if (gzipped) return JSON.parse(zlib.gunzipSync(Buffer.from(JSON.parse(gzipped[1]))).toString('utf8'));
  const map = /^new Map\((\[.*\])\)$/s.exec(body);
  if (map) return JSON.parse(map[1]);
  if (body.startsWith('[')) return JSON.parse(body);
  fail(`${file}: unexpected layout`);
}

function readCodePoints(dir, name) {
  const list = readExports(path.join(dir, name, 'code-points.js'));
  if (!Array.isArray(list) || list.some((c) => !Number.isInteger(c) || c < 0 || c > MAX_CODE_POINT)) {
    fail(`${dir}/${name}: not a list of code points`);
  }
  return list;
}

function subfolders(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => e.name).sort();
}

// Loose matching of names: case, spaces, underscores and hyphens do not count.
function looseName(name) {
  return name.toLowerCase().replace(/[ _-]/g, '');
}

// The aliases package: for one property, pairs [alias, canonical long name].
function readAliases(dir, property) {
  const text = fs.readFileSync(path.join(dir, 'index.mjs'), 'utf8');
  const start = text.indexOf(`\t['${property}', new Map([`);
  if (start < 0) fail(`aliases of ${property} not found`);
  const end = text.indexOf('])]', start);
  const pairs = [];
  const pair = /\['([^']*)', '([^']*)'\]/g;
  for (const line of text.slice(start, end).split('\n').slice(1)) {
    pair.lastIndex = 0;
    const m = pair.exec(line);
    if (m) pairs.push([m[1], m[2]]);
  }
  if (pairs.length === 0) fail(`no aliases of ${property}`);
  return pairs;
}

function packageLabel(dir) {
  const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
  return `${pkg.name} ${pkg.version}`;
}

// Value of every code point, or -1 where no list holds it; fails when two lists overlap.
function valuesOf(lists, what) {
  const values = new Int16Array(MAX_CODE_POINT + 1).fill(-1);
  lists.forEach((list, value) => {
    for (const c of list) {
      if (values[c] !== -1) fail(`${what}: U+${hex(c)} has two values`);
      values[c] = value;
    }
  });
  return values;
}

// A property with one folder per value: its value names in folder order, then `rest`, the value
// of every code point that no folder lists; and the value of every code point.
function namedValuesOf(dataDir, property, rest) {
  const dir = path.join(dataDir, property);
  const names = [...subfolders(dir), rest];
  const values = valuesOf(names.slice(0, -1).map((name) => readCodePoints(dir, name)), property);
  values.forEach((v, c) => { if (v === -1) values[c] = names.length - 1; });
  return [names, values];
}

// Runs of equal value: [first, value] where the value holds up to the next run's first.
function runsOf(values) {
  const runs = [];
  for (let c = 0; c <= MAX_CODE_POINT; ++c) {
    if (c === 0 || values[c] !== values[c - 1]) runs.push([c, values[c]]);
  }
  return runs;
}

function rangesOf(list) {
  const sorted = [...new Set(list)].sort((a, b) => a - b);
  const ranges = [];
  for (const c of sorted) {
    const last = ranges[ranges.length - 1];
    if (last && last[1] + 1 === c) last[1] = c;
    else ranges.push([c, c]);
  }
  return ranges;
}

function sameSet(a, b) {
  const x = [...new Set(a)].sort((p, q) => p - q);
  const y = [...new Set(b)].sort((p, q) => p - q);
  return x.length === y.length && x.every((c, i) => c === y[i]);
}

function hex(c) {
  return c.toString(16).toUpperCase().padStart(4, '0');
}

// Simple case folding, C and S entries, as runs: every `stride`-th code point from first to
// last folds to itself plus delta.
function foldRunsOf(folds) {
  const runs = [];
  for (const [from, to] of folds) {
    const run = runs[runs.length - 1];
    const delta = to - from;
    if (run && run.delta === delta) {
      const step = from - run.last;
      if ((run.first === run.last && (step === 1 || step === 2)) || step === run.stride) {
        run.stride = step;
        run.last = from;
        continue;
      }
    }
    runs.push({ first: from, last: from, delta, stride: 1 });
  }
  return runs;
}

function readCaseFolding(dir) {
  const folds = new Map();
  for (const status of ['C', 'S']) {
    const pairs = readExports(path.join(dir, 'Case_Folding', status, 'code-points.js'));
    for (const [from, to] of pairs) {
      if (!Number.isInteger(to)) fail(`Case_Folding/${status}: U+${hex(from)} does not fold to one code point`);
      if (folds.has(from)) fail(`Case_Folding: U+${hex(from)} folds twice`);
      folds.set(from, to);
    }
  }
  for (const to of folds.values()) {
    if (folds.has(to)) fail(`Case_Folding: U+${hex(to)} is a target that folds again`);
  }
  return [...folds].sort((a, b) => a[0] - b[0]);
}

// The names of one property: [loose name, value] for every long name and every alias whose value
// exists in 6.3.
function namesOf(longNames, aliases, extra = {}) {
  const byLoose = new Map(longNames.map((name, value) => [looseName(name), value]));
  const names = new Map(byLoose);
  const unmatched = new Set(longNames);
  for (const [alias, canonical] of [...aliases, ...Object.entries(extra)]) {
    const value = byLoose.get(looseName(canonical));
    if (value === undefined) continue;
    unmatched.delete(longNames[value]);
    names.set(looseName(alias), value);
  }
  for (const name of unmatched) process.stderr.write(`note: no alias names ${name}\n`);
  return names;
}

function wrapped(items, indent = '    ', width = 100) {
  const lines = [];
  let line = indent;
  for (const item of items) {
    if (line.length + item.length + 1 > width && line !== indent) {
      lines.push(line.trimEnd());
      line = indent;
    }
    line += item + ' ';
  }
  if (line !== indent) lines.push(line.trimEnd());
  return lines.join('\n');
}

// "Scripts by value: 0 Arabic, 1 Armenian, ..." as words for a comment.
function valueLegend(what, names) {
  const words = names.map((name, i) => `${i} ${name}${i + 1 < names.length ? ',' : '.'}`);
  return [`${what} by value:`, ...words];
}

// "unicode-6.3.0 0.7.5" as "unicode-6.3.0@0.7.5" and as its tarball's name.
function packSpec(label) {
  return label.replace(' ', '@');
}
function tarball(label) {
  return `${label.replace(' ', '-')}.tgz`;
}

function cString(text) {
  return JSON.stringify(text);
}

function main() {
  const [dataDir, aliasDir] = process.argv.slice(2);
  if (!dataDir || !aliasDir) fail('usage: make_unicode_tables.js UNICODE_6_3_0_DIR ALIASES_DIR');
  const dataLabel = packageLabel(dataDir);
  const aliasLabel = packageLabel(aliasDir);
  if (!dataLabel.startsWith('unicode-6.3.0 ')) fail(`${dataDir} is ${dataLabel}, not unicode-6.3.0`);

  // General categories: the package names them by long name.
  const categoryAliases = readAliases(aliasDir, 'General_Category');
  const longCategory = new Map(categoryAliases.filter(([a]) => /^(?:[A-Z][a-z]?|LC)$/.test(a)));
  const gcDir = path.join(dataDir, 'General_Category');
  const leafLists = LEAF_CATEGORIES.map((short) => readCodePoints(gcDir, longCategory.get(short)));
  const categoryValues = valuesOf(leafLists, 'General_Category');
  if (categoryValues.includes(-1)) fail('General_Category: the leaves do not cover every code point');
  const categoryMask = new Map(LEAF_CATEGORIES.map((short, i) => [short, 1 << i]));
  for (const [group, leaves] of Object.entries(GROUP_CATEGORIES)) {
    const own = readCodePoints(gcDir, longCategory.get(group));
    if (!sameSet(own, leaves.flatMap((leaf) => leafLists[LEAF_CATEGORIES.indexOf(leaf)]))) {
      fail(`General_Category: ${group} is not ${leaves.join(' ')}`);
    }
    categoryMask.set(group, leaves.reduce((mask, leaf) => mask | categoryMask.get(leaf), 0));
  }
  const categoryNames = new Map();
  for (const [short, mask] of categoryMask) {
    categoryNames.set(looseName(short), mask);
    categoryNames.set(looseName(longCategory.get(short)), mask);
  }
  for (const [alias, canonical] of categoryAliases) {
    const short = [...longCategory].find(([, long]) => long === canonical)[0];
    categoryNames.set(looseName(alias), categoryMask.get(short));
  }
  for (const [name, short] of Object.entries(EXTRA_CATEGORY_NAMES)) {
    categoryNames.set(looseName(name), categoryMask.get(short));
  }

  // Scripts: code points that no script lists are Unknown.
  const [scriptNames, scriptValues] = namedValuesOf(dataDir, 'Script', 'Unknown');
  // Blocks, with their unassigned code points; code points in no block are No_Block.
  const [blockNames, blockValues] = namedValuesOf(dataDir, 'Block', 'No_Block');

  const alphabetic = rangesOf(readCodePoints(path.join(dataDir, 'Binary_Property'), 'Alphabetic'));
  const foldRuns = foldRunsOf(readCaseFolding(dataDir));

  // One entry per loose name; a general category comes before a script, a script before a block.
  const lookup = new Map();
  const addNames = (kind, names) => {
    for (const [name, value] of names) {
      if (!lookup.has(name)) lookup.set(name, [kind, value]);
    }
  };
  addNames('GeneralCategory', categoryNames);
  addNames('Script', namesOf(scriptNames, readAliases(aliasDir, 'Script')));
  addNames('Block', namesOf(blockNames, readAliases(aliasDir, 'Block')));
  const sortedNames = [...lookup].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));

  const out = [];
  out.push(
    '// The Unicode 6.3 tables of the pattern facility. Generated; do not edit.',
    `// Input: the npm packages ${dataLabel} (the Unicode 6.3.0 character database: every`,
    `// value) and ${aliasLabel} (the other names of the values that 6.3 has).`,
    '// Remade with',
    '//   mkdir -p /tmp/ucd/data /tmp/ucd/aliases',
    `//   npm pack ${packSpec(dataLabel)} ${packSpec(aliasLabel)} --pack-destination /tmp/ucd`,
    `//   tar -xzf /tmp/ucd/${tarball(dataLabel)} -C /tmp/ucd/data`,
    `//   tar -xzf /tmp/ucd/${tarball(aliasLabel)} -C /tmp/ucd/aliases`,
    '//   node tools/make_unicode_tables.js /tmp/ucd/data/package /tmp/ucd/aliases/package',
    '',
    '#include "unicode_tables.h"',
    '',
    '// clang-format off',
    'namespace rx::unicode {',
    '',
    'namespace {',
    '',
    'constexpr ValueRun kGeneralCategoryRuns[] = {',
    wrapped(runsOf(categoryValues).map(([c, v]) => `{0x${hex(c)}, ${LEAF_CATEGORIES[v]}},`)),
    '};',
    '',
    wrapped(valueLegend('Scripts', scriptNames), '// '),
    'constexpr ValueRun kScriptRuns[] = {',
    wrapped(runsOf(scriptValues).map(([c, v]) => `{0x${hex(c)}, ${v}},`)),
    '};',
    '',
    wrapped(valueLegend('Blocks', blockNames), '// '),
    'constexpr ValueRun kBlockRuns[] = {',
    wrapped(runsOf(blockValues).map(([c, v]) => `{0x${hex(c)}, ${v}},`)),
    '};',
    '',
    'constexpr CodeRange kAlphabetic[] = {',
    wrapped(alphabetic.map(([a, b]) => `{0x${hex(a)}, 0x${hex(b)}},`)),
    '};',
    '',
    'constexpr FoldRun kFoldRuns[] = {',
    wrapped(foldRuns.map((r) => `{0x${hex(r.first)}, 0x${hex(r.last)}, ${r.delta}, ${r.stride}},`)),
    '};',
    '',
    'constexpr PropertyName kPropertyNames[] = {',
    wrapped(sortedNames.map(([name, [kind, value]]) =>
      `{${cString(name)}, PropertyKind::${kind}, ${kind === 'GeneralCategory' ? `0x${value.toString(16)}` : value}},`), '    ', 100),
    '};',
    '',
    '}  // namespace',
    '',
    'const std::span<const ValueRun> generalCategoryRuns{kGeneralCategoryRuns};',
    'const std::span<const ValueRun> scriptRuns{kScriptRuns};',
    'const std::span<const ValueRun> blockRuns{kBlockRuns};',
    'const std::span<const CodeRange> alphabetic{kAlphabetic};',
    'const std::span<const FoldRun> foldRuns{kFoldRuns};',
    'const std::span<const PropertyName> propertyNames{kPropertyNames};',
    '',
    '}  // namespace rx::unicode',
    '',
  );
  fs.writeFileSync(OUTPUT, out.join('\n'));
}

main();
