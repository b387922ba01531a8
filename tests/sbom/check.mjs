// Checks the release's SBOMs: each is valid under the strict CycloneDX 1.6
// JSON schema, as the CycloneDX library's own validator reads it; each
// licence expression parses, with every licence and exception on the SPDX
// lists (or a LicenseRef- of this project's); the program's SHA-256 is that
// of the program the file ships; its time is the release's; the projects,
// with the parts linked in, are those of the file's NOTICES; and a Debian
// package's dependencies are those its Depends names, by name alone, since
// Depends gives bounds, not versions. A broken document, and an expression
// with an unknown licence, must be refused.
//
//   node check.mjs --epoch=SECONDS SBOM=NOTICES=PROGRAM...
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { gunzipSync } from 'node:zlib';
import { Validation } from '@cyclonedx/cyclonedx-library';

const require = createRequire(import.meta.url);
const parse = require('spdx-expression-parse');
const licences = require('spdx-license-ids');

// The schema of CycloneDX 1.6, by its version's name.
const validator = new Validation.JsonStrictValidator('1.6');
let failed = false;
const fail = (what) => { console.log(`FAILED: ${what}`); failed = true; };

// The licences of an expression. Parsing throws on a licence or an
// exception that is on no SPDX list, but for a LicenseRef-.
function names(node, found = []) {
  if (node.license) {
    found.push(node.license);
  } else {
    names(node.left, found);
    names(node.right, found);
  }
  return found;
}

// The problems with the licence expressions of every component of a document.
function licenceProblems(doc) {
  const problems = [];
  for (const component of [doc.metadata.component, ...(doc.components ?? [])]) {
    for (const choice of component.licenses ?? []) {
      const expression = choice.expression ?? choice.license?.id;
      try {
        for (const name of names(parse(expression))) {
          if (!licences.includes(name) && !name.startsWith('LicenseRef-'))
            problems.push(`${component.name}: ${name} is on no SPDX list`);
        }
      } catch (error) {
        problems.push(`${component.name}: '${expression}' is no SPDX expression (${error.message})`);
      }
    }
  }
  return problems;
}

// NOTICES' projects, each with the parts its "Linked in:" lines name: the
// object files, then a line an archive ("libstdc++.a: a.o b.o"), wrapped
// onto lines indented further.
function noticesProjects(text) {
  const projects = new Map();
  let current = null;
  let parts = null;
  let archive = null;
  for (const line of text.split('\n')) {
    const heading = /^== (.*) ==$/.exec(line);
    if (heading) {
      current = heading[1];
      projects.set(current, []);
      parts = null;
    } else if (line === 'Linked in:' && current) {
      parts = projects.get(current);
      archive = null;
    } else if (parts && line.startsWith('  ')) {
      if (!line.startsWith('    ')) archive = null;
      for (const word of line.trim().split(/\s+/)) {
        if (word.endsWith(':')) archive = word.slice(0, -1);
        else parts.push(archive ? `${archive}(${word})` : word);
      }
    } else {
      parts = null;
    }
  }
  return projects;
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
let first = null;
const epochArgument = process.argv.find((argument) => argument.startsWith('--epoch='));
const releaseTime = epochArgument && new Date(Number(epochArgument.slice(8)) * 1000).toISOString().replace('.000Z', 'Z');
for (const argument of process.argv.slice(2).filter((argument) => !argument.startsWith('--'))) {
  const [sbomFile, noticesFile, programFile] = argument.split('=');
  const text = readFileSync(sbomFile, 'utf8');
  const doc = JSON.parse(text);
  first ??= doc;
  const invalid = await validator.validate(text);
  if (invalid) fail(`${sbomFile}: not valid CycloneDX 1.6: ${JSON.stringify(invalid)}`);
  for (const problem of licenceProblems(doc)) fail(`${sbomFile}: ${problem}`);

  const component = doc.metadata.component;
  const shipped = sha256(readFileSync(programFile));
  const told = component.hashes?.find((hash) => hash.alg === 'SHA-256')?.content;
  if (told !== shipped) fail(`${sbomFile}: the program's SHA-256 is ${told}, the shipped one's ${shipped}`);

  if (doc.metadata.timestamp !== releaseTime)
    fail(`${sbomFile}: its time is ${doc.metadata.timestamp}, the release's ${releaseTime}`);

  if (sbomFile.endsWith('.deb.cdx.json')) {
    const depends = execFileSync('dpkg-deb', ['-f', sbomFile.slice(0, -'.cdx.json'.length), 'Depends'])
      .toString().trim().split(', ');
    const fromSbom = (doc.components ?? []).filter((c) => c['bom-ref'].startsWith('depends-'));
    const told = fromSbom.map((c) => c.properties?.find((p) => p.name === 'posneg:debian-depends')?.value);
    if (JSON.stringify(told) !== JSON.stringify(depends))
      fail(`${sbomFile}: its dependencies are ${JSON.stringify(told)}, the package's Depends ${JSON.stringify(depends)}`);
    for (const component of fromSbom) {
      if (!component.purl.startsWith(`pkg:deb/debian/${encodeURIComponent(component.name)}?`))
        fail(`${sbomFile}: ${component.name}'s purl ${component.purl} is not the package's, without a version`);
    }
  }

  let notices = readFileSync(noticesFile);
  if (noticesFile.endsWith('.gz')) notices = gunzipSync(notices);
  const fromNotices = noticesProjects(notices.toString('utf8').replace(/\r\n/g, '\n'));
  const fromSbom = new Map();
  for (const linked of (doc.components ?? []).filter((c) => c['bom-ref'].startsWith('linked-'))) {
    const parts = linked.properties?.find((p) => p.name === 'posneg:linked-in')?.value ?? '';
    fromSbom.set(linked.name, parts.split(' ').filter(Boolean));
  }
  const shown = (map) => JSON.stringify([...map].map(([name, parts]) => [name, [...parts].sort()]).sort());
  if (shown(fromNotices) !== shown(fromSbom))
    fail(`${sbomFile}: the projects differ from ${noticesFile}'s:\n  NOTICES ${shown(fromNotices)}\n  SBOM    ${shown(fromSbom)}`);
  if (!failed) console.log(`ok: ${sbomFile}: ${fromSbom.size} projects, as NOTICES has them; the program's SHA-256`);
}

// What must be refused.
if (first) {
  const broken = structuredClone(first);
  broken.components[0].type = 'a kind of its own';
  delete broken.bomFormat;
  if (!(await validator.validate(JSON.stringify(broken)))) fail('a broken document passed the schema');
  else console.log('ok: a broken document is refused');
  const unknown = structuredClone(first);
  unknown.components[0].licenses = [{ expression: 'GPL-3.0-or-later WITH No-Such-Exception' }];
  unknown.metadata.component.licenses = [{ expression: 'Not-A-Licence' }];
  if (licenceProblems(unknown).length !== 2) fail('an unknown licence or exception passed');
  else console.log('ok: unknown licences and exceptions are refused');
}
process.exit(failed ? 1 : 0);
