#!/usr/bin/env python3
"""Build-time shader compiler of the D3D11 layer (run by rc_add_shaders in cmake/Shaders.cmake).

For each HLSL stage (file name ending in _VS, _GS or _PS; entry point "main"):
  glslangValidator (HLSL front end, SPV_GOOGLE_hlsl_functionality1 so input semantics survive,
  register shifts so b#, t# and s# stay apart) -> SPIR-V -> spirv-cross -> GLSL 4.50 and its
  reflection. The stage blob (see Source/Platform/D3D11/D3D11ShaderRecord.h) joins the GLSL with a
  reflection record in Direct3D terms, and all blobs of a target are written into one C++ source
  with a look-up function. A stage whose HLSL has a line "// Options: NAME ..." is compiled once per
combination of those switches (each defined 0 or 1): the stage as written, every switch 1, keeps the
file's name; the others are named "<stage>@<mask>", bit i of the mask being the i-th switch, so
the program can pick the variant a draw needs. With --layouts, each constant buffer of the stages is also written as
  a C++ structure (same member names, HLSL byte offsets, static_asserts) into one header. Tools
  run directly (no shell); any failure stops the build with the compiler's message.

Limits: stages of one pipeline declare their outputs and the next stage's inputs in the same order
(GL links them by location; the layer reports a mismatch at draw time), and a cbuffer layout must
also be expressible in GLSL std140 (HLSL offsets are kept; one std140 cannot express, such as a
float2 right after a float at offset 4, makes spirv-cross stop the build)."""
import argparse
import json
import os
import re
import struct
import subprocess
import sys

TEXTURE_SHIFT = 32
SAMPLER_SHIFT = 200
STAGES = {"_VS": (0, "vert"), "_GS": (1, "geom"), "_PS": (2, "frag")}
SRV_DIMENSION = {"texture1D": 2, "texture1DArray": 3, "texture2D": 4, "texture2DArray": 5, "texture3D": 8,
                 "textureCube": 9}
SCALARS = {"float": (3, "float", 3), "int": (2, "int", 2), "uint": (19, "uint", 1), "bool": (1, "bool", 1)}
VECTOR_PREFIX = {"vec": "float", "ivec": "int", "uvec": "uint", "bvec": "bool"}


def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout)
        sys.exit("shader build failed: " + " ".join(args))
    return result.stdout


def base_type(glsl_type):
    """(D3D_SHADER_VARIABLE_TYPE, HLSL scalar name, register component type, rows, columns, class)."""
    if glsl_type in SCALARS:
        svt, name, comp = SCALARS[glsl_type]
        return svt, name, comp, 1, 1, 0
    m = re.fullmatch(r"(vec|ivec|uvec|bvec)([234])", glsl_type)
    if m:
        svt, name, comp = SCALARS[VECTOR_PREFIX[m.group(1)]]
        return svt, name, comp, 1, int(m.group(2)), 1
    m = re.fullmatch(r"mat([234])(?:x([234]))?", glsl_type)
    if m:
        cols = int(m.group(1))
        rows = int(m.group(2) or m.group(1))
        return 3, "float", 3, rows, cols, 3
    sys.exit("unsupported shader variable type " + glsl_type)


def describe(member, types):
    """Direct3D type record and byte size of one constant-buffer member."""
    t = member["type"]
    elements = member.get("array", [0])[0] if member.get("array") else 0
    if t in types:
        record = types[t]
        members, size = [], 0
        for m in record["members"]:
            sub_type, sub_size = describe(m, types)
            members.append({"name": m["name"], "offset": m["offset"], "type": sub_type})
            size = max(size, m["offset"] + sub_size)
        type_record = {"class": 5, "type": 0, "rows": 1, "columns": len(members), "elements": elements,
                       "name": record["name"], "members": members}
    else:
        svt, scalar, _, rows, cols, klass = base_type(t)
        if klass == 3:
            size = 16 * (cols - 1) + 4 * rows
            name = "%s%dx%d" % (scalar, rows, cols)
        else:
            size = 4 * cols
            name = scalar if klass == 0 else "%s%d" % (scalar, cols)
        type_record = {"class": klass, "type": svt, "rows": rows, "columns": cols, "elements": elements, "name": name}
    if elements:
        size = ((size + 15) // 16) * 16 * (elements - 1) + size
    return type_record, size


def semantics_of(listing):
    """Variable name -> HLSL semantic, from glslangValidator's human-readable SPIR-V."""
    names, semantics = {}, {}
    for line in listing.splitlines():
        m = re.search(r'Name (\d+)\s+"([^"]*)"', line)
        if m:
            names[m.group(1)] = m.group(2)
        m = re.search(r'DecorateStringGOOGLE (\d+)\(.*\) DecorationHlslSemanticGOOGLE\s+"([^"]*)"', line)
        if m:
            semantics[m.group(1)] = m.group(2)
    return {names[i]: s for i, s in semantics.items() if i in names}


def parameters(entries, semantics):
    out = []
    for e in sorted(entries, key=lambda e: e.get("location", 0)):
        semantic = semantics.get(e["name"], e["name"]).upper()
        m = re.fullmatch(r"(.*?)(\d*)", semantic)
        _, _, comp, _, cols, _ = base_type(e["type"])
        out.append({"semantic": m.group(1), "index": int(m.group(2) or 0), "location": e.get("location", 0),
                    "componentType": comp, "mask": (1 << cols) - 1,
                    "system": 64 if m.group(1) == "SV_TARGET" else 0})
    return out


def member_name(name):
    """A texture or sampler of a texture settings block is declared as the global <Block>_m_<Member>
    (our HLSL front end cannot keep resources inside a constant-buffer structure) and reported as
    "<Block>.m_<Member>", the name the Direct3D compiler gives such a structure member."""
    return re.sub(r"^(\w+?)_(m_\w+)$", r"\1.\2", name)


MERGE_BLOCK_BYTES = 65536  # the GL minimum of GL_MAX_UNIFORM_BLOCK_SIZE is 16384; Mesa gives 65536


def merge_variant(glsl, cbuffers):
    """The vertex stage's variant for merged draws: its b0 constant buffer becomes an array of
    per-draw records indexed by gl_InstanceID, and the rest of the GLSL is the same text, so each
    merged draw computes exactly what the stage computes for it alone. None when b0 is absent or
    its members carry layout qualifiers other than row_major."""
    b0 = next((cb for cb in cbuffers if cb["register"] == 0), None)
    m = re.search(r"layout\(binding = 0, std140\) uniform (\w+)\n\{\n(.*?)\n\} (\w+);\n", glsl, re.S)
    if not b0 or not m:
        return None
    block, body, instance = m.groups()
    members = body.split("\n")
    row_major = [line for line in members if "layout(row_major)" in line]
    members = [line.replace("layout(row_major) ", "") for line in members]
    matrices = [line for line in members if re.match(r"\s*mat", line)]
    # One matrix layout for the whole block.
    if any("layout(" in line for line in members) or (row_major and len(row_major) != len(matrices)):
        return None
    stride = b0["size"]
    count = min(512, MERGE_BLOCK_BYTES // stride)
    replacement = ("struct %s_Draw\n{\n%s\n};\n\nlayout(binding = 0, std140%s) uniform %s\n{\n    %s_Draw %s_draws[%d];\n};\n"
                   "#define %s %s_draws[gl_InstanceID]\n" % (block, "\n".join(members), ", row_major" if row_major else "",
                                                           block, block, instance, count, instance, instance))
    return {"glsl": glsl[:m.start()] + replacement + glsl[m.end():], "stride": stride, "count": count}


def stage_options(path):
    """The switches a stage names on its "// Options:" line (none without one)."""
    with open(path) as f:
        for line in f:
            m = re.match(r"\s*//\s*Options:\s*(.*)$", line)
            if m:
                return m.group(1).split()
    return []


def stage_variants(path):
    """(name suffix, glslang defines) per variant: the stage as written (every option 1, no suffix)
    first, then each other combination as "@<mask>", bit i set where the i-th option is 1."""
    options = stage_options(path)
    full = (1 << len(options)) - 1
    variants = []
    for mask in [full] + list(range(full)):
        defines = ["-D%s=%d" % (option, (mask >> i) & 1) for i, option in enumerate(options)]
        variants.append(("" if mask == full else "@%d" % mask, defines))
    return variants


def compile_stage(path, work_dir, glslang, spirv_cross, suffix_name="", defines=()):
    name = os.path.splitext(os.path.basename(path))[0]
    suffix = next((s for s in STAGES if name.upper().endswith(s)), None)
    if not suffix:
        sys.exit("%s: a stage file name ends in _VS, _GS or _PS" % path)
    stage, stage_name = STAGES[suffix]
    name += suffix_name
    spv = os.path.join(work_dir, name.replace("@", "_") + ".spv")
    listing = run([glslang, "-D", "-V", "-S", stage_name, "-e", "main", "-fhlsl_functionality1", "--hlsl-iomap",
                   "--hlsl-offsets", "--aml", "--shift-texture-binding", str(TEXTURE_SHIFT),
                   "--shift-sampler-binding", str(SAMPLER_SHIFT)] + list(defines) + ["-H", "-o", spv, path])
    glsl = run([spirv_cross, spv, "--version", "450", "--no-es", "--separate-shader-objects",
                "--remove-unused-variables"])
    reflection = json.loads(run([spirv_cross, spv, "--reflect", "--remove-unused-variables"]))
    types = reflection.get("types", {})
    semantics = semantics_of(listing)

    cbuffers, resources = [], []
    # (A cbuffer the stage does not read is not in the SPIR-V, so it gets no C++ image.)
    layouts = [cpp_layout(ubo, types, path) for ubo in reflection.get("ubos", [])]
    for ubo in sorted(reflection.get("ubos", []), key=lambda u: u["binding"]):
        variables = []
        for m in types[ubo["type"]]["members"]:
            t, size = describe(m, types)
            variables.append({"name": m["name"], "offset": m["offset"], "size": size, "type": t})
        cbuffers.append({"name": ubo["name"], "register": ubo["binding"], "size": (ubo["block_size"] + 15) // 16 * 16,
                         "variables": variables})
    samplers = sorted(reflection.get("separate_samplers", []), key=lambda s: s["binding"])
    images = sorted(reflection.get("separate_images", []), key=lambda s: s["binding"])
    # The compiler's order: samplers, then textures, then constant buffers.
    # An array of N textures or samplers is N entries "name[i]" on consecutive registers, as the
    # Direct3D compiler lists arrays it indexes.
    def elements(entry, shift):
        count = (entry.get("array") or [0])[0]
        if not count:
            return [(entry["name"], entry["binding"] - shift)]
        return [("%s[%d]" % (entry["name"], i), entry["binding"] - shift + i) for i in range(count)]

    for s in samplers:
        for element, register in elements(s, SAMPLER_SHIFT):
            resources.append({"name": member_name(element), "kind": 3, "register": register, "count": 1})
    for t in images:
        for element, register in elements(t, TEXTURE_SHIFT):
            resources.append({"name": member_name(element), "kind": 2, "register": register, "count": 1,
                              "dimension": SRV_DIMENSION.get(t["type"], 0)})
    for cb in cbuffers:
        resources.append({"name": cb["name"], "kind": 0, "register": cb["register"], "count": 1})

    # Each combined GL sampler is one texture register used with one sampler register.
    pairs = []
    for uniform, size in re.findall(r"uniform\s+\w*sampler\w*\s+(SPIRV_Cross_Combined\w+)\s*(?:\[(\d+)\])?\s*;", glsl):
        rest = uniform[len("SPIRV_Cross_Combined"):]
        match = None
        for t in images:
            tname = re.sub(r"\W", "_", t["name"])
            if not rest.startswith(tname):
                continue
            tail = rest[len(tname):]
            if tail == "SPIRV_Cross_DummySampler":
                match = (t, None)
            for s in samplers:
                if tail == re.sub(r"\W", "_", s["name"]):
                    match = (t, s)
        if not match:
            sys.exit("%s: cannot tell the texture and sampler behind %s" % (path, uniform))
        sampler = match[1]["binding"] - SAMPLER_SHIFT if match[1] else -1
        if not size:
            pairs.append({"uniform": uniform, "texture": match[0]["binding"] - TEXTURE_SHIFT, "sampler": sampler})
        for i in range(int(size or 0)):
            # An array of textures read through one sampler: one GL unit per element.
            pairs.append({"uniform": "%s[%d]" % (uniform, i), "texture": match[0]["binding"] - TEXTURE_SHIFT + i,
                          "sampler": sampler})

    record = {"name": name, "cbuffers": cbuffers, "resources": resources,
              "inputs": parameters(reflection.get("inputs", []), semantics),
              "outputs": parameters(reflection.get("outputs", []), semantics), "pairs": pairs}
    if stage == 0:
        merged = merge_variant(glsl, cbuffers)
        if merged:
            record["merge"] = merged
    record_bytes = json.dumps(record, separators=(",", ":")).encode()
    glsl_bytes = glsl.encode()
    blob = b"RCSH" + struct.pack("<IIII", 1, stage, len(record_bytes), len(glsl_bytes)) + record_bytes + glsl_bytes + b"\0"
    return name, blob, layouts


# ---- C++ images of the constant buffers ----
# Each cbuffer becomes a C++ structure with the same member names at the HLSL byte offsets; gaps
# become padding members and static_asserts check every offset and the size. A structure member of
# a cbuffer (such as CTexture2D) names a C++ type of the same name that a header given with
# --layout-include defines; its members' offsets are checked too.

SCALAR_CPP = {"float": "float", "int": "std::int32_t", "uint": "std::uint32_t", "bool": "std::uint32_t"}


def cpp_member(member, types, path):
    """(declaration without the name's array suffix, array suffix, size in bytes, nested struct or None)."""
    t = member["type"]
    if member.get("array"):
        sys.exit("%s: %s: arrays in constant buffers have no C++ image yet" % (path, member["name"]))
    if t in types:
        return types[t]["name"], "", None, types[t]
    if t in SCALAR_CPP:
        return SCALAR_CPP[t], "", 4, None
    m = re.fullmatch(r"(vec|ivec|uvec|bvec)([234])", t)
    if m:
        n = int(m.group(2))
        if m.group(1) == "vec":
            return "glm::vec%d" % n, "", 4 * n, None
        return SCALAR_CPP[VECTOR_PREFIX[m.group(1)]], "[%d]" % n, 4 * n, None
    m = re.fullmatch(r"mat([234])(?:x([234]))?", t)
    if m:
        cols = int(m.group(1))
        rows = int(m.group(2) or m.group(1))
        if member.get("matrix_stride", 16) != 16:
            sys.exit("%s: %s: a matrix stride other than 16 bytes" % (path, member["name"]))
        if cols == 4 and rows == 4:
            return "glm::mat4", "", 64, None
        # One 16-byte register per column (per row when row_major); the last is used in part.
        registers = rows if member.get("row_major") else cols
        return "glm::vec4", "[%d]" % registers, 16 * registers, None
    sys.exit("%s: %s: no C++ image of the type %s" % (path, member["name"], t))


def cpp_layout(ubo, types, path):
    """The C++ text and the checks of one cbuffer: {"name", "text", "checks", "nested"}."""
    record = types[ubo["type"]]
    name = ubo["name"]
    size = (ubo["block_size"] + 15) // 16 * 16
    lines, checks, nested = [], [], {}
    at, paddings = 0, 0

    def pad(upto):
        nonlocal at, paddings
        gap = upto - at
        if gap < 0 or gap % 4:
            sys.exit("%s: %s: members overlap or sit off a 4-byte boundary" % (path, name))
        if gap:
            paddings += 1
            field = "m_Padding" + (str(paddings) if paddings > 1 else "")
            lines.append("    std::uint32_t %s%s;" % (field, "[%d]" % (gap // 4) if gap > 4 else ""))
        at = upto

    for m in sorted(record["members"], key=lambda m: m["offset"]):
        pad(m["offset"])
        decl, suffix, bytes_, struct = cpp_member(m, types, path)
        if struct is not None:
            nested[struct["name"]] = nested_checks(struct, types, path)
            bytes_ = max((sm["offset"] + cpp_member(sm, types, path)[2] for sm in struct["members"]), default=0)
        note = ""
        if m["type"].startswith("mat") and decl == "glm::vec4":
            note = " // %s as %s 16-byte registers" % (m["type"], suffix.strip("[]"))
        lines.append("    %s %s%s;%s" % (decl, m["name"], suffix, note))
        checks.append("static_assert(offsetof(%s, %s) == %d);" % (name, m["name"], m["offset"]))
        at += bytes_
    pad(size)
    checks.append("static_assert(sizeof(%s) == %d);" % (name, size))
    text = "// Constant buffer \"%s\" (b%d).\nstruct %s\n{\n%s\n};" % (name, ubo["binding"], name, "\n".join(lines))
    return {"name": name, "text": text, "checks": checks, "nested": nested}


def nested_checks(struct, types, path):
    checks = []
    end = 0
    for m in struct["members"]:
        if m["type"] in types:
            sys.exit("%s: %s: structures inside structures of a constant buffer" % (path, struct["name"]))
        checks.append("static_assert(offsetof(%s, %s) == %d);" % (struct["name"], m["name"], m["offset"]))
        end = max(end, m["offset"] + cpp_member(m, types, path)[2])
    checks.append("static_assert(sizeof(%s) == %d);" % (struct["name"], end))
    return checks


def layout_header(layouts, namespace, includes):
    """One header with the C++ image of every constant buffer of the target's stages (a cbuffer
    that several stages declare must have one layout)."""
    by_name, order = {}, []
    for stage_path, layout in layouts:
        known = by_name.get(layout["name"])
        if known and known["text"] != layout["text"]:
            sys.exit("%s: the constant buffer %s differs from its declaration in another stage" %
                     (stage_path, layout["name"]))
        if not known:
            by_name[layout["name"]] = layout
            order.append(layout)
    nested = {}
    for layout in order:
        nested.update(layout["nested"])
    text = ["#pragma once",
            "// Generated by cmake/compile_shaders.py from the reflection of the target's HLSL stages: each",
            "// constant buffer as a C++ structure with the HLSL byte offsets. Do not edit.",
            ""]
    text += ["#include \"%s\"" % include for include in includes]
    text += ["", "#include <glm/mat4x4.hpp>", "#include <glm/vec2.hpp>", "#include <glm/vec3.hpp>",
             "#include <glm/vec4.hpp>", "", "#include <cstddef>", "#include <cstdint>", "",
             "namespace %s" % namespace, "{"]
    body = []
    for layout in sorted(order, key=lambda l: l["name"]):
        body += layout["text"].split("\n") + layout["checks"] + [""]
    for name in sorted(nested):
        body += nested[name]
    text += [("    " + line) if line else line for line in body]
    text += ["} // namespace %s" % namespace, ""]
    return "\n".join(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--function", required=True)
    ap.add_argument("--out-dir", required=True)
    ap.add_argument("--glslang", required=True)
    ap.add_argument("--spirv-cross", required=True)
    ap.add_argument("--layouts", help="also write <name>.h with the C++ image of every constant buffer")
    ap.add_argument("--layout-namespace", default="Graphics")
    ap.add_argument("--layout-include", action="append", default=[],
                    help="a header defining the structures that constant buffers hold")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    # Every variant of a stage; the constant-buffer images come from the stage as written.
    stages, layout_stages = [], []
    for f in args.files:
        for i, (suffix, defines) in enumerate(stage_variants(f)):
            stage = compile_stage(f, args.out_dir, args.glslang, args.spirv_cross, suffix, defines)
            stages.append(stage)
            if i == 0:
                layout_stages.append(stage)

    fn = args.function
    header = ("#pragma once\n// Generated by cmake/compile_shaders.py: the shader stages of this target.\n"
              "#include \"Platform/D3D11/EmbeddedShader.h\"\n\n#include <span>\n\n"
              "std::span<const D3D11Layer::EmbeddedShader> %s();\n" % fn)
    lines = ["#include \"Utility/ExecutableTimestamp.h\"", "UTILITY_UNIT_TIMESTAMP()",
             "// Generated by cmake/compile_shaders.py from the target's HLSL stages. Do not edit.",
             "#include \"%s.h\"" % fn, "", "namespace", "{"]
    for name, blob, _ in stages:
        lines.append("    const unsigned char k_%s[] = {" % name.replace("@", "_"))
        for i in range(0, len(blob), 24):
            lines.append("        " + ",".join(str(b) for b in blob[i:i + 24]) + ",")
        lines.append("    };")
    lines.append("    const D3D11Layer::EmbeddedShader k_Stages[] = {")
    for name, _, _ in stages:
        symbol = name.replace("@", "_")
        lines.append("        {\"%s\", k_%s, sizeof(k_%s)}," % (name, symbol, symbol))
    lines += ["    };", "}", "", "std::span<const D3D11Layer::EmbeddedShader> %s() { return k_Stages; }" % fn, ""]
    outputs = [(os.path.join(args.out_dir, fn + ".h"), header), (os.path.join(args.out_dir, fn + ".cpp"), "\n".join(lines))]
    if args.layouts:
        layouts = [(f, layout) for f, (_, _, stage_layouts) in zip(args.files, layout_stages) for layout in stage_layouts]
        outputs.append((os.path.join(args.out_dir, args.layouts + ".h"),
                        layout_header(layouts, args.layout_namespace, args.layout_include)))
    for path, text in outputs:
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            with open(path, "w") as f:
                f.write(text)


if __name__ == "__main__":
    main()
