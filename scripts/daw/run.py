"""Runs every given plug-in bundle (VST3 or LV2) in Ardour, headless: a session with a stereo track holding a test
signal, the plug-in on it, settings made through Ardour's controls, a render checked against the product's
expectation, then the saved session reloaded in a fresh process and rendered again, bit for bit the same.
Prints one line per bundle and "N passed, M failed"; exits non-zero when any failed."""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import expectations
import wav

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION_SCRIPT = os.path.join(HERE, "session.lua")
ARDOUR_LUA = "ardour7-lua"
ARDOUR_LIBRARIES = "/usr/lib/ardour7"
VST3_SCANNER = os.path.join(ARDOUR_LIBRARIES, "ardour-vst3-scanner")
STEP_TIMEOUT_SECONDS = 180
# How Ardour names an LV2 parameter's control: this prefix and the parameter's URI.
LV2_PROPERTY_PREFIX = "property-"


class Failure(Exception):
    pass


def find_bundles(paths):
    bundles = []
    for path in paths:
        if path.endswith((".vst3", ".lv2")) and os.path.isdir(path):
            bundles.append(os.path.abspath(path))
            continue
        for folder, subfolders, _ in os.walk(path):
            for name in sorted(subfolders):
                if name.endswith((".vst3", ".lv2")) and "CMakeFiles" not in folder:
                    bundles.append(os.path.abspath(os.path.join(folder, name)))
            subfolders[:] = [s for s in subfolders if not s.endswith((".vst3", ".lv2"))]
    return sorted(set(bundles))


def catalog(render_program):
    """Product names to (id, family), from halvo-render --list."""
    listing = subprocess.run([render_program, "--list"], check=True, capture_output=True, text=True).stdout
    products = {}
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[0].isdigit():
            products[fields[1]] = (int(fields[0]), fields[2])
    return products


def parameters(render_program, product_id):
    """The product's parameters as id -> (name, minimum, maximum, unit), from halvo-render --list."""
    listing = subprocess.run([render_program, "--product", str(product_id), "--list"], check=True,
                             capture_output=True, text=True).stdout
    pattern = re.compile(r"^  (\S+)\s+(.+?)\s+(\S+) to (\S+), default \S+ ?(.*)$")
    found = {}
    for line in listing.splitlines():
        match = pattern.match(line)
        if match:
            found[match[1]] = (match[2], float(match[3]), float(match[4]), match[5])
    return found


def run_step(step, environment, **values):
    """Runs one step of session.lua; answers its printed lines split at their tabs."""
    step_environment = dict(environment, DAW_STEP=step, **{f"DAW_{k.upper()}": str(v) for k, v in values.items()})
    try:
        result = subprocess.run([ARDOUR_LUA, SESSION_SCRIPT], env=step_environment, capture_output=True, text=True,
                                timeout=STEP_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"Ardour's {step} step did not finish in {STEP_TIMEOUT_SECONDS} s")
    lines = [line.split("\t") for line in result.stdout.splitlines() if "\t" in line]
    errors = [fields[1] for fields in lines if fields[0] == "error"]
    if errors or result.returncode != 0:
        raise Failure(f"Ardour's {step} step failed ({result.returncode}): "
                      + (errors[0] if errors else result.stderr.strip()[-300:]))
    return lines


class Bundle:
    """A bundle as Ardour knows it: its format, the id Ardour loads it by and the product's name."""

    def __init__(self, path, environment, scratch):
        self.path = path
        self.kind = "LV2" if path.endswith(".lv2") else "VST3"
        # Only this bundle on Ardour's search path.
        search = os.path.join(scratch, self.kind.lower())
        os.makedirs(search)
        self.linked = os.path.join(search, os.path.basename(path))
        os.symlink(path, self.linked)
        environment[f"{self.kind}_PATH"] = search
        self.plugin_id, self.name = self.lv2_identity() if self.kind == "LV2" else self.vst3_identity(environment)

    def lv2_identity(self):
        turtle = ""
        for name in sorted(os.listdir(self.path)):
            if name.endswith(".ttl"):
                with open(os.path.join(self.path, name), encoding="utf-8") as stream:
                    turtle += stream.read()
        uri = re.search(r"<([^>]+)>\s+a lv2:Plugin", turtle)
        name = re.search(r'doap:name "([^"]+)"', turtle)
        if not uri or not name:
            raise Failure("the bundle's Turtle names no plug-in")
        return uri[1], name[1]

    def vst3_identity(self, environment):
        # Ardour's Lua finds VST3 plug-ins only in its scanner's cache, which is keyed by the path it searches.
        scan = subprocess.run([VST3_SCANNER, "-f", self.linked], capture_output=True, text=True,
                              env=dict(environment, LD_LIBRARY_PATH=ARDOUR_LIBRARIES), timeout=STEP_TIMEOUT_SECONDS)
        cache = os.path.join(environment["XDG_CACHE_HOME"], "ardour7", "vst")
        entries = [os.path.join(cache, f) for f in os.listdir(cache)] if os.path.isdir(cache) else []
        if scan.returncode != 0 or len(entries) != 1:
            raise Failure(f"Ardour's VST3 scanner failed ({scan.returncode}): {scan.stderr.strip()[-300:]}")
        info = ElementTree.parse(entries[0]).getroot().find("VST3Info")
        return info.get("uid"), info.get("name")


def control_settings(bundle, expectation, product_parameters):
    """The expectation's settings as Ardour's controls take them: LV2 parameters in their own units by their
    URI, VST3 ones by name, normalised as the plug-in's host ranges are (skewed for times and frequencies, as
    skewForUnit in plugin/ParameterLayout.cpp says)."""
    settings = {}
    for parameter_id, value in expectation.settings.items():
        name, minimum, maximum, unit = product_parameters[parameter_id]
        if bundle.kind == "LV2":
            settings[f"{LV2_PROPERTY_PREFIX}{bundle.plugin_id}:{parameter_id}"] = value
        else:
            skew = 0.45 if unit in ("Hz", "ms") else 1.0
            settings[name] = ((value - minimum) / (maximum - minimum)) ** skew
    return settings


def shown_controls(lines):
    return {fields[1]: (float(fields[2]), float(fields[3])) for fields in lines if fields[0] == "control"}


def close(a, b):
    return abs(a - b) <= 1e-6 * max(1.0, abs(b))


def rendered(lines):
    paths = [fields[1] for fields in lines if fields[0] == "render"]
    if len(paths) != 2:
        raise Failure(f"the render has {len(paths)} channels, not 2")
    return [wav.read(path) for path in paths]


def test_bundle(bundle_path, products, render_program, scratch):
    environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                       XDG_CACHE_HOME=os.path.join(scratch, "cache"))
    try:
        bundle = Bundle(bundle_path, environment, scratch)
    except Failure as failure:
        raise Failure(f"{os.path.basename(bundle_path)}: {failure}")
    label = f"{bundle.name} {bundle.kind}"
    short_name = bundle.name.removeprefix("Halvo ")
    if short_name not in products:
        raise Failure(f"{label}: no product of the catalog is named {short_name}")
    product_id, family = products[short_name]
    label = f"{product_id} {label}"
    expectation = expectations.expectation_for(product_id, family == "instrument")
    settings = control_settings(bundle, expectation, parameters(render_program, product_id))
    session = os.path.join(scratch, "session")

    try:
        sources = [f[1] for f in run_step("create", environment, session=session, frames=expectations.FRAMES)
                   if f[0] == "source"]
        for path, samples in zip(sources, expectation.signal()):
            wav.write(path, samples, expectations.RATE)

        setting_lines = "".join(f"{name}\t{value!r}\n" for name, value in settings.items())
        first = run_step("plugin", environment, session=session, frames=expectations.FRAMES, kind=bundle.kind,
                         plugin=bundle.plugin_id, settings=setting_lines)
        shown = shown_controls(first)
        missing = [name for name in settings if name not in shown]
        if missing:
            raise Failure(f"Ardour shows no control named {missing[0]}")
        # Before anything is set, a host's generic controls show the defaults. Ardour 7 shows an LV2
        # parameter (a patch:writable property) only at what it set itself, whatever the plug-in reports, so
        # those are left out.
        wrong = [(name, value, default) for name, (value, default) in shown.items()
                 if not name.startswith(LV2_PROPERTY_PREFIX) and not close(value, default)]
        if wrong:
            raise Failure("Ardour shows %s at %.9g before it is set, not its default %.9g" % wrong[0])
        left, right = rendered(first)
        problem = expectation.check(left, right)
        if problem:
            raise Failure(problem)

        again = run_step("reload", environment, session=session, frames=expectations.FRAMES)
        shown = shown_controls(again)
        wrong = [(name, shown.get(name, (math.nan,))[0], value) for name, value in settings.items()
                 if not name.startswith(LV2_PROPERTY_PREFIX) and not close(shown.get(name, (math.nan,))[0], value)]
        if wrong:
            raise Failure("after reloading, Ardour shows %s at %.9g, not %.9g" % wrong[0])
        if [side.tobytes() for side in rendered(again)] != [left.tobytes(), right.tobytes()]:
            raise Failure("the reloaded session renders differently")
    except Failure as failure:
        raise Failure(f"{label}: {failure}")
    return label


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paths", nargs="+", help="plug-in bundles, or folders to search for them")
    parser.add_argument("--halvo-render", required=True, help="the built halvo-render, which names the products")
    arguments = parser.parse_args()

    bundles = find_bundles(arguments.paths)
    if not bundles:
        print("no VST3 or LV2 bundle found in " + " ".join(arguments.paths), file=sys.stderr)
        return 2
    products = catalog(arguments.halvo_render)
    passed = failed = 0
    for bundle_path in bundles:
        scratch = tempfile.mkdtemp(prefix="halvo-daw-")
        started = time.monotonic()
        try:
            label = test_bundle(bundle_path, products, arguments.halvo_render, scratch)
            print(f"PASS  {label} ({time.monotonic() - started:.1f} s)")
            passed += 1
        except Failure as failure:
            print(f"FAIL  {failure}")
            failed += 1
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
        sys.stdout.flush()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
