// Checks the release's SBOMs: each is valid under the strict CycloneDX 1.6
// JSON schema, as the CycloneDX library's own validator reads it; each
// licence expression parses, with every licence and exception on the SPDX
// lists, and a LicenseRef- stands as a licence with its text, the one its
// project has in NOTICES; the program's SHA-256 is that of the program the
// file ships; its time is the release's; its tools name this writer and
// CMake at their versions; no two components share a purl or a bom-ref,
// and every component with a purl has its version but for a requirement,
// which gives its range; each Debian package is installed in the root that
// linked the program, at its version, of that root's Debian release, and
// holds the files that its parts came from; the projects, with the parts
// linked in, are those of the file's NOTICES; a Debian package's
// requirements are its Depends, and a tarball's or an RPM's program needs
// a glibc no older than its symbols ask for; posneg's purl names the
// package as the file itself does (a Debian package's fields, an RPM's
// tags, else the program at the release's version), and its website is the
// project's address, where it has one. Each of these faults, put into a
// good document, must be refused.
//
//   node check.mjs --modules=NODE_MODULES --epoch=SECONDS --version=VERSION --cmake-version=VERSION
//                  --homepage=URL SBOM=NOTICES=PROGRAM=ROOT=GLIBC...
//
// ROOT is the root whose dpkg database linked the program, empty for this
// machine's; GLIBC the oldest glibc that it runs on, where it needs one;
// each as the release file's record has it. An empty URL is no address.
// NODE_MODULES holds the npm packages of this folder's lockfile.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { closeSync, existsSync, openSync, readFileSync, readSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname, join } from 'node:path';
import { gunzipSync } from 'node:zlib';

const options = Object.fromEntries(process.argv.slice(2).filter((argument) => argument.startsWith('--'))
  .map((argument) => { const at = argument.indexOf('='); return [argument.slice(2, at), argument.slice(at + 1)]; }));
let failed = false;
const fail = (what) => { console.log(`FAILED: ${what}`); failed = true; };

// The validator is the one the lockfile pins, or its verdicts are another's.
const lock = JSON.parse(readFileSync(new URL('package-lock.json', import.meta.url), 'utf8'));
for (const [path, { version }] of Object.entries(lock.packages)) {
  if (!path) continue;
  const manifest = join(options.modules, path.slice('node_modules/'.length), 'package.json');
  const installed = existsSync(manifest) && JSON.parse(readFileSync(manifest, 'utf8')).version;
  if (installed !== version) {
    console.log(`FAILED: ${options.modules} holds ${path} ${installed || 'not at all'}, the lockfile ${version}: `
                + `install them again, npm ci --prefix ${dirname(options.modules)}`);
    process.exit(1);
  }
}
const require = createRequire(join(options.modules, 'check.mjs'));
const { Validation } = require('@cyclonedx/cyclonedx-library');
const parse = require('spdx-expression-parse');
const licences = require('spdx-license-ids');
// The schema of CycloneDX 1.6, by its version's name.
const validator = new Validation.JsonStrictValidator('1.6');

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

// Every component of a document, nested ones too, with the one it is in.
function* everyComponent(doc) {
  const walk = function* (components, outer) {
    for (const component of components ?? []) {
      yield [component, outer];
      yield* walk(component.components, component);
    }
  };
  yield [doc.metadata.component, null];
  yield* walk(doc.components, null);
}

const property = (component, name) => component.properties?.find((p) => p.name === name)?.value;

// The problems with the licences of every component of a document;
// sections is NOTICES' text by project.
function licenceProblems(doc, sections) {
  const problems = [];
  for (const [component] of everyComponent(doc)) {
    for (const choice of component.licenses ?? []) {
      if (choice.license?.name) {
        const { name, text } = choice.license;
        if (!name.startsWith('LicenseRef-'))
          problems.push(`${component.name}: the licence '${name}' is neither SPDX's nor a LicenseRef-`);
        else if (!text?.content?.trim())
          problems.push(`${component.name}: ${name} carries no text`);
        else if (!sections.get(component.name)?.includes(text.content))
          problems.push(`${component.name}: the text of ${name} is not the one NOTICES gives the project`);
        continue;
      }
      const expression = choice.expression ?? choice.license?.id;
      try {
        for (const name of names(parse(expression))) {
          if (name.startsWith('LicenseRef-'))
            problems.push(`${component.name}: ${name} stands in an expression, which carries no text`);
          else if (!licences.includes(name))
            problems.push(`${component.name}: ${name} is on no SPDX list`);
        }
      } catch (error) {
        problems.push(`${component.name}: '${expression}' is no SPDX expression (${error.message})`);
      }
    }
  }
  return problems;
}

// NOTICES' projects, each with the parts its "Linked in:" lines name (the
// object files, then a line an archive, "libstdc++.a: a.o b.o", wrapped
// onto lines indented further), and its section's text.
function noticesProjects(text) {
  const projects = new Map();
  const sections = new Map();
  let current = null;
  let parts = null;
  let archive = null;
  for (const line of text.split('\n')) {
    const heading = /^== (.*) ==$/.exec(line);
    if (heading) {
      current = heading[1];
      projects.set(current, []);
      sections.set(current, '');
      parts = null;
      continue;
    }
    if (current) sections.set(current, `${sections.get(current)}${line}\n`);
    if (line === 'Linked in:' && current) {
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
  return { projects, sections };
}

// A purl's parts: pkg:TYPE/NAMESPACE/NAME[@VERSION]?QUALIFIERS.
function purlParts(purl) {
  const found = /^pkg:([^/]+)\/([^/]+)\/([^@?]+)(?:@([^?]+))?(?:\?(.*))?$/.exec(purl ?? '');
  if (!found) return null;
  return { type: found[1], namespace: found[2], name: decodeURIComponent(found[3]),
           version: found[4] && decodeURIComponent(found[4]), qualifiers: new URLSearchParams(found[5] ?? '') };
}

// A purl's parts, its namespace optional and its version decoded, as one
// text that two purls of one package share however they encode it.
function purlIdentity(purl) {
  const found = /^pkg:([^/]+)\/(?:([^/]+)\/)?([^/@?]+)(?:@([^?]+))?(?:\?(.*))?$/.exec(purl ?? '');
  if (!found) return `not a purl: ${purl}`;
  const qualifiers = [...new URLSearchParams(found[5] ?? '')].sort();
  return JSON.stringify([found[1], found[2] ?? '', decodeURIComponent(found[3]), decodeURIComponent(found[4] ?? ''),
                         qualifiers]);
}

// What a release file is, by its first bytes: a Debian package (an ar
// archive whose first member is debian-binary), an RPM (its lead's magic),
// or another.
function packageKind(file) {
  const head = Buffer.alloc(24);
  const fd = openSync(file, 'r');
  readSync(fd, head, 0, head.length, 0);
  closeSync(fd);
  if (head.toString('latin1', 0, 21) === '!<arch>\ndebian-binary') return 'deb';
  if (head.readUInt32BE(0) === 0xedabeedb) return 'rpm';
  return 'other';
}

// posneg's purl as the release file names its package: a Debian package
// by its own fields, posneg's own and not Debian's; an RPM by its tags,
// its release and any epoch too; else the program by its name, at the
// release's version.
function ownPurl(kind, releaseFile, programFile) {
  if (kind === 'deb') {
    const field = (name) => execFileSync('dpkg-deb', ['-f', releaseFile, name]).toString().trim();
    const name = field('Package');
    return `pkg:deb/${name}/${name}@${encodeURIComponent(field('Version'))}?arch=${field('Architecture')}`;
  }
  if (kind === 'rpm') {
    // By its name in its folder: rpm takes a [ in a path for a pattern.
    const [name, version, release, arch, epoch] = execFileSync('rpm', ['-qp', '--qf',
      '%{NAME}\n%{VERSION}\n%{RELEASE}\n%{ARCH}\n%{EPOCH}', `./${basename(releaseFile)}`],
    { cwd: dirname(releaseFile) }).toString().split('\n');
    const withEpoch = epoch === '(none)' ? '' : `&epoch=${epoch}`;
    return `pkg:rpm/${name}/${name}@${encodeURIComponent(`${version}-${release}`)}?arch=${arch}${withEpoch}`;
  }
  return `pkg:generic/${basename(programFile).replace(/\.exe$/, '')}@${encodeURIComponent(options.version)}`;
}

const newer = (a, b) => {
  const [x, y] = [a, b].map((v) => v.split('.').map(Number));
  for (let i = 0; i < Math.max(x.length, y.length); i++)
    if ((x[i] ?? 0) !== (y[i] ?? 0)) return (x[i] ?? 0) > (y[i] ?? 0);
  return false;
};

// What a root's dpkg database, of its Debian release, says.
function rootFacts(root) {
  const admindir = `${root}/var/lib/dpkg`;
  const release = /^VERSION_CODENAME="?([^"\n]*)/m.exec(readFileSync(`${root}/etc/os-release`, 'utf8'))?.[1];
  const query = (...args) => {
    try {
      return execFileSync('dpkg-query', [`--admindir=${admindir}`, ...args], { stdio: ['ignore', 'pipe', 'ignore'] })
        .toString();
    } catch (error) {
      return error.stdout?.toString() ?? '';
    }
  };
  return {
    release,
    installed: (name) => query('-W', '-f=${Package} ${Version} ${Architecture}\n', name).trim().split('\n')
      .map((line) => line.split(' ')).filter((fields) => fields.length === 3),
    // "a:amd64, b: PATH", without the architectures.
    owners: (path) => query('-S', path).split('\n')
      .filter((line) => !line.startsWith('diversion') && line.endsWith(`: ${path}`))
      .flatMap((line) => line.slice(0, -`: ${path}`.length).split(', ').map((owner) => owner.replace(/:.*/, ''))),
  };
}

// The newest GLIBC_ version that a program's symbols ask for.
function newestGlibc(program) {
  const versions = execFileSync('readelf', ['--version-info', '--wide', program]).toString()
    .match(/GLIBC_[0-9.]+/g) ?? [];
  return versions.map((v) => v.slice(6)).reduce((a, b) => (newer(b, a) ? b : a), '0');
}

// Depends' words as a vers range: "libc6 (>= 2.34)" is vers:deb/>=2.34.
function dependsRange(words) {
  const found = /^\S+(?: \(([<>=]+) ([^)]+)\))?$/.exec(words);
  if (!found?.[1]) return 'vers:deb/*';
  return `vers:deb/${found[1].replace('<<', '<').replace('>>', '>')}${found[2]}`;
}

// The problems with one document, in the context of its release file.
async function problems(doc, context) {
  const found = [];
  const invalid = await validator.validate(JSON.stringify(doc));
  if (invalid) found.push(`not valid CycloneDX 1.6: ${JSON.stringify(invalid)}`);
  found.push(...licenceProblems(doc, context.sections));

  const component = doc.metadata?.component ?? {};
  const told = component.hashes?.find((hash) => hash.alg === 'SHA-256')?.content;
  if (told !== context.programSum)
    found.push(`the program's SHA-256 is ${told}, the shipped one's ${context.programSum}`);
  if (doc.metadata?.timestamp !== context.releaseTime)
    found.push(`its time is ${doc.metadata?.timestamp}, the release's ${context.releaseTime}`);

  const tools = doc.metadata?.tools?.components;
  for (const [name, version] of [['sbom.cmake', options.version], ['CMake', options['cmake-version']]]) {
    if (!tools?.some((tool) => tool.name === name && tool.version === version))
      found.push(`its tools name no ${name} ${version}`);
  }
  for (const tool of tools ?? []) {
    if (!tool.name || !tool.version) found.push(`a tool without its name or version: ${JSON.stringify(tool)}`);
  }

  // Identities: one purl and one bom-ref a component; a version with each
  // purl, but for a requirement, which gives its range instead.
  const purls = new Set();
  const refs = new Set();
  for (const [each] of everyComponent(doc)) {
    if (refs.has(each['bom-ref'])) found.push(`two components are ${each['bom-ref']}`);
    if (each['bom-ref']) refs.add(each['bom-ref']);
    if (!each.purl) continue;
    if (purls.has(each.purl)) found.push(`two components carry the purl ${each.purl}`);
    purls.add(each.purl);
    const range = property(each, 'posneg:version-range');
    if (!each.version && !(each.scope === 'required' && range?.startsWith('vers:')))
      found.push(`${each.name} has a purl, ${each.purl}, and no version, nor is it a requirement with its range`);
  }
  for (const dependency of doc.dependencies ?? []) {
    for (const ref of [dependency.ref, ...(dependency.dependsOn ?? [])]) {
      if (!refs.has(ref)) found.push(`the dependencies name ${ref}, which no component is`);
    }
  }

  // The Debian packages that the parts came from, as the root that linked
  // the program has them; the parts, project by project.
  const root = rootFacts(context.root);
  const fromSbom = new Map();
  const packages = (doc.components ?? []).filter((c) => c.version && c.purl?.startsWith('pkg:deb/debian/'));
  for (const [each, outer] of everyComponent(doc)) {
    if (property(each, 'posneg:linked-in') !== undefined && !packages.includes(outer))
      found.push(`${each.name}: parts outside a Debian package with its version`);
  }
  for (const pkg of packages) {
    const purl = purlParts(pkg.purl);
    const arch = purl.qualifiers.get('arch');
    if (purl.name !== pkg.name || purl.version !== pkg.version)
      found.push(`${pkg.name} ${pkg.version}: its purl ${pkg.purl} names another`);
    if (purl.qualifiers.get('distro') !== root.release)
      found.push(`${pkg.name}: its purl names Debian ${purl.qualifiers.get('distro')}, the root that linked it is ${root.release}`);
    if (!root.installed(pkg.name).some(([, version, installedArch]) => version === pkg.version && installedArch === arch))
      found.push(`${pkg.name} ${pkg.version} (${arch}) is not what the root that linked the program has installed`);
    const files = (property(pkg, 'posneg:linked-from') ?? '').split(' ').filter(Boolean);
    for (const file of files) {
      if (!root.owners(file).includes(pkg.name)) found.push(`${pkg.name} does not hold ${file}`);
    }
    const fileNames = files.map((file) => file.slice(file.lastIndexOf('/') + 1));
    for (const project of pkg.components ?? []) {
      const parts = (property(project, 'posneg:linked-in') ?? '').split(' ').filter(Boolean);
      for (const part of parts) {
        if (!fileNames.includes(part.replace(/\(.*/, '')))
          found.push(`${project.name}: ${part} is from none of ${pkg.name}'s files`);
      }
      fromSbom.set(project.name, [...(fromSbom.get(project.name) ?? []), ...parts]);
    }
  }
  const shown = (map) => JSON.stringify([...map].map(([name, parts]) => [name, [...parts].sort()]).sort());
  if (shown(context.projects) !== shown(fromSbom))
    found.push(`the projects differ from NOTICES':\n  NOTICES ${shown(context.projects)}\n  SBOM    ${shown(fromSbom)}`);

  // What the program needs at run time.
  const required = (doc.components ?? []).filter((c) => c.scope === 'required');
  if (purlIdentity(component.purl) !== purlIdentity(context.ownPurl))
    found.push(`posneg's purl is ${component.purl}, and the file names its package ${context.ownPurl}`);
  const websites = (component.externalReferences ?? []).filter((each) => each.type === 'website').map((each) => each.url);
  const homepage = options.homepage ? [options.homepage] : [];
  if (JSON.stringify(websites) !== JSON.stringify(homepage))
    found.push(`posneg's website is ${JSON.stringify(websites)}, the project's address ${JSON.stringify(homepage)}`);

  if (context.needs === 'depends') {
    const told = required.map((c) => property(c, 'posneg:debian-depends'));
    if (JSON.stringify(told) !== JSON.stringify(context.depends))
      found.push(`its requirements are ${JSON.stringify(told)}, the package's Depends ${JSON.stringify(context.depends)}`);
    for (const each of required) {
      const expected = `pkg:deb/debian/${encodeURIComponent(each.name)}?arch=${context.debArch}&distro=${root.release}`;
      if (each.purl !== expected) found.push(`${each.name}'s purl is ${each.purl}, not ${expected}`);
      const range = dependsRange(property(each, 'posneg:debian-depends') ?? '');
      if (property(each, 'posneg:version-range') !== range)
        found.push(`${each.name}'s range is ${property(each, 'posneg:version-range')}, its Depends' ${range}`);
    }
  } else if (context.needs === 'glibc') {
    const glibc = required.filter((c) => c.purl === 'pkg:generic/glibc');
    const floor = /^vers:generic\/>=([0-9.]+)$/.exec(glibc.length === 1 ? property(glibc[0], 'posneg:version-range') : '')?.[1];
    if (glibc.length !== 1 || required.length !== 1 || !floor)
      found.push(`it names no glibc, at a range vers:generic/>=VERSION, as alone what the program needs`);
    else if (newer(context.glibcNeeded, floor))
      found.push(`it names glibc ${floor} or newer, and the program asks for GLIBC_${context.glibcNeeded}`);
  }
  return found;
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const releaseTime = new Date(Number(options.epoch) * 1000).toISOString().replace('.000Z', 'Z');
const good = new Map();
for (const argument of process.argv.slice(2).filter((argument) => !argument.startsWith('--'))) {
  const [sbomFile, noticesFile, programFile, root, glibc] = argument.split('=');
  const doc = JSON.parse(readFileSync(sbomFile, 'utf8'));
  const releaseFile = sbomFile.slice(0, -'.cdx.json'.length);
  // What the program needs at run time: a Debian package's Depends, or glibc.
  const kind = packageKind(releaseFile);
  const needs = kind === 'deb' ? 'depends' : glibc ? 'glibc' : 'nothing';
  let notices = readFileSync(noticesFile);
  if (noticesFile.endsWith('.gz')) notices = gunzipSync(notices);
  const context = { needs, root, releaseTime, programSum: sha256(readFileSync(programFile)),
                    ownPurl: ownPurl(kind, releaseFile, programFile),
                    ...noticesProjects(notices.toString('utf8').replace(/\r\n/g, '\n')) };
  if (needs === 'depends') {
    const field = (name) => execFileSync('dpkg-deb', ['-f', releaseFile, name]).toString().trim();
    context.depends = field('Depends').split(', ');
    context.debArch = field('Architecture');
  } else if (needs === 'glibc') {
    context.glibcNeeded = newestGlibc(programFile);
  }
  const found = await problems(doc, context);
  for (const problem of found) fail(`${sbomFile}: ${problem}`);
  if (!found.length) {
    console.log(`ok: ${sbomFile}: ${context.projects.size} projects, as NOTICES has them`);
    // A good document for the faults by what the program needs, and by what package holds it.
    for (const key of [needs, kind]) {
      if (!good.has(key)) good.set(key, [doc, context]);
    }
  }
}

// Each fault, put into a good document whose program needs what it names,
// must be refused with its own words.
const packagesOf = (doc) => doc.components.filter((c) => c.purl?.startsWith('pkg:deb/debian/') && c.version);
const withText = (doc) => packagesOf(doc).flatMap((c) => c.components)
  .find((c) => c.licenses?.some((choice) => choice.license?.text));
const faults = [
  ['a broken document', 'nothing', /not valid CycloneDX/, (doc) => { doc.components[0].type = 'a kind of its own'; delete doc.bomFormat; }],
  ['a purl of another type', 'nothing', /names its package/, (doc) => {
    doc.metadata.component.purl = doc.metadata.component.purl.replace(/^pkg:[a-z]+\//, 'pkg:npm/');
  }],
  ['a Debian package named as Debian\'s', 'deb', /names its package/, (doc) => {
    doc.metadata.component.purl = doc.metadata.component.purl.replace(/^pkg:deb\/[^/]+\//, 'pkg:deb/debian/');
  }],
  ['an RPM without its release', 'rpm', /names its package/, (doc) => {
    doc.metadata.component.purl = doc.metadata.component.purl.replace(/-[^-?]+\?/, '?');
  }],
  ['a Debian package of another architecture', 'deb', /names its package/, (doc) => {
    doc.metadata.component.purl = doc.metadata.component.purl.replace(/arch=[^&]*/, 'arch=i386');
  }],
  ['a program at another version', 'other', /names its package/, (doc) => {
    doc.metadata.component.purl = doc.metadata.component.purl.replace(/@[^?]*/, '@0.1');
  }],
  ['a website that is not the project\'s address', 'nothing', /website is/, (doc) => {
    doc.metadata.component.externalReferences = [{ type: 'website', url: 'https://posneg.invalid/' }];
  }],
  ['an unknown licence', 'nothing', /Not-A-Licence/, (doc) => {
    doc.metadata.component.licenses = [{ expression: 'Not-A-Licence' }];
  }],
  ['an unknown exception', 'nothing', /No-Such-Exception/, (doc) => {
    packagesOf(doc)[0].components[0].licenses = [{ expression: 'GPL-3.0-or-later WITH No-Such-Exception' }];
  }],
  ['no tools', 'deb', /tools name no/, (doc) => { delete doc.metadata.tools; }],
  ['two components with one purl', 'nothing', /two components carry/, (doc) => {
    const [first, second] = packagesOf(doc);
    second.purl = first.purl;
  }],
  ['a package without its version', 'glibc', /no version/, (doc) => { delete packagesOf(doc)[0].version; }],
  ['one of two packages of a project left out', 'glibc', /projects differ/, (doc) => {
    const gone = packagesOf(doc).find((c) => c.name.startsWith('libstdc++'));
    doc.components.splice(doc.components.indexOf(gone), 1);
    doc.dependencies[0].dependsOn = doc.dependencies[0].dependsOn.filter((ref) => ref !== gone['bom-ref']);
  }],
  ['parts under a package that does not hold them', 'glibc', /from none of/, (doc) => {
    const [from, to] = ['libstdc++', 'libgcc'].map((name) => packagesOf(doc).find((c) => c.name.startsWith(name)));
    to.components.push(...from.components);
    from.components = [];
  }],
  ['parts outside a package', 'nothing', /outside a Debian package/, (doc) => {
    doc.components.push(packagesOf(doc).at(-1).components.pop());
  }],
  ['a dependency on no component', 'deb', /which no component is/, (doc) => {
    doc.dependencies[0].dependsOn.push('package-of-nobody');
  }],
  ['a package of another Debian release', 'rpm', /names Debian bookworm/, (doc) => {
    const pkg = packagesOf(doc)[0];
    pkg.purl = pkg.purl.replace(/distro=[^&]*/, 'distro=bookworm');
  }],
  ['a package at another version', 'deb', /not what the root/, (doc) => {
    const pkg = packagesOf(doc)[0];
    pkg.version = `${pkg.version}.1`;
    pkg.purl = pkg.purl.replace(/@[^?]*/, `@${encodeURIComponent(pkg.version)}`);
  }],
  ['a LicenseRef- without its text', 'nothing', /carries no text/, (doc) => {
    delete withText(doc).licenses.find((choice) => choice.license?.text).license.text;
  }],
  ['a LicenseRef- in an expression', 'nothing', /stands in an expression/, (doc) => {
    const project = withText(doc);
    project.licenses = [{ expression: project.licenses.map((c) => c.license.name ?? c.license.id).join(' AND ') }];
  }],
  ['no glibc', 'glibc', /names no glibc/, (doc) => {
    doc.components = doc.components.filter((c) => c.name !== 'glibc');
    doc.dependencies[0].dependsOn = doc.dependencies[0].dependsOn.filter((ref) => ref !== 'requires-glibc');
  }],
  ['a glibc older than the program asks for', 'glibc', /asks for/, (doc) => {
    doc.components.find((c) => c.name === 'glibc').properties[0].value = 'vers:generic/>=2.0';
  }],
  ['a Depends left out', 'depends', /the package's Depends/, (doc) => {
    const gone = doc.components.findLast((c) => c.scope === 'required');
    doc.components.splice(doc.components.indexOf(gone), 1);
    doc.dependencies[0].dependsOn = doc.dependencies[0].dependsOn.filter((ref) => ref !== gone['bom-ref']);
  }],
];
for (const [what, needs, words, put] of faults) {
  if (!good.has(needs)) continue;
  const [doc, context] = good.get(needs);
  const broken = structuredClone(doc);
  put(broken);
  const found = await problems(broken, context);
  if (!found.some((problem) => words.test(problem)))
    fail(`${what} passed the check of an SBOM whose program needs ${needs}${found.length ? `, but for: ${found.join('; ')}` : ''}`);
  else console.log(`ok: refused: ${what}`);
}
process.exit(failed ? 1 : 0);
