/*
 * Loads a glTF file through tinygltf and turns it into the engine's model: textures, meshes with
 * their materials, nodes, skins and clips. Numeric data from the file's buffers passes through
 * read_floats, which gives an empty list for absent data so that callers can put in defaults. glTF
 * is right-handed and the engine left-handed, so positions, normals, rotations, matrices and
 * animation keys are mirrored in x, and triangle winding is turned to match. read_model runs the
 * stages in a fixed order, because later ones use the lists, and the indexes into them, that
 * earlier ones filled.
 */
#include "engine/render/model.h"

#include <algorithm>
#include <cstring>
#include <glm/gtx/matrix_decompose.hpp>
#include <map>

#include "engine/core/log.h"
#include "engine/render/png_codec.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_USE_CPP14
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

// The first match wins, as names in a file may repeat.
int model::find_node(std::string_view n) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == n) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<mesh> model::find_mesh(std::string_view n) const {
    for (const auto& m : meshes)
        if (m && m->name == n) return m;
    return nullptr;
}

namespace {

// tinygltf calls this for each image, since its own decoder is compiled out. The sizes and format
// set below must describe px exactly: four channels of one byte each.
bool load_image(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                const unsigned char* bytes, int size, void*) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // A negative size is raised to 0 first, as the cast would turn it into a huge length.
    if (!png_codec::decode(bytes, static_cast<std::size_t>(std::max(0, size)), w, h, px)) {
        if (err) *err += "undecodable image '" + image->name + "'\n";
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(px);
    return true;
}

// Reads an accessor as floats, `n` per element (normalised integers become 0..1).
std::vector<float> read_floats(const tinygltf::Model& g, int accessor, int n) {
    std::vector<float> out;
    // Callers pass -1 for an attribute a primitive doesn't have, and take the empty list to mean
    // absent.
    if (accessor < 0 || accessor >= static_cast<int>(g.accessors.size())) return out;
    const auto& a = g.accessors[static_cast<std::size_t>(accessor)];
    // By the glTF standard an accessor without a buffer view reads as zeros.
    if (a.bufferView < 0) return std::vector<float>(a.count * static_cast<std::size_t>(n), 0.0f);
    const auto& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const auto& buf = g.buffers[static_cast<std::size_t>(view.buffer)];
    const int comp_size =
        tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (comp_size <= 0 || comps <= 0) return out;
    // A stride of 0 means the elements are packed. Otherwise attributes may be interleaved, and
    // the stride steps over the others.
    const std::size_t stride =
        view.byteStride ? view.byteStride : static_cast<std::size_t>(comp_size * comps);
    const std::size_t base = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride. Ten packed float vec3 need 12
    // * 9 + 12 = 120 bytes from base; with fewer left, nothing is read and the accessor counts as
    // absent.
    if (a.count > 0 && base + stride * (a.count - 1) + static_cast<std::size_t>(comp_size * comps) >
                           buf.data.size())
        return out;
    out.resize(a.count * static_cast<std::size_t>(n), 0.0f);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buf.data.data() + base + stride * i;
        // Surplus components in the file are ignored, and ones it lacks keep the 0 from the
        // resize.
        for (int c = 0; c < std::min(n, comps); ++c) {
            float v = 0.0f;
            const unsigned char* q = p + c * comp_size;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied by memcpy because the bytes need not be aligned for the type.
                    std::memcpy(&v, q, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = a.normalized ? *q / 255.0f : *q;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    std::memcpy(&s, q, 2);
                    v = a.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t s;
                    std::memcpy(&s, q, 4);
                    v = static_cast<float>(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    std::int8_t s;
                    std::memcpy(&s, q, 1);
                    // Signed types have one more negative value than positive: -128 / 127 is below
                    // -1, so it is clamped.
                    v = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    std::int16_t s;
                    std::memcpy(&s, q, 2);
                    v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                default:
                    break;
            }
            out[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

// The three overloads must agree, since a node may give its pose either as parts or as a matrix. A
// vector just flips x.
vec3 mirror(const vec3& v) { return vec3(-v.x, v.y, v.z); }
// Mirroring in x keeps turns about x and reverses those about y and z: 90 degrees about y becomes
// -90 degrees.
quat mirror(const quat& q) { return quat(q.w, q.x, -q.y, -q.z); }
// The mirror is its own inverse, so s * m * s does to the matrix what the other overloads do to
// its translation and rotation, and leaves a plain scale as it was.
mat4 mirror(const mat4& m) {
    const mat4 s = glm::scale(mat4(1.0f), vec3(-1.0f, 1.0f, 1.0f));
    return s * m * s;
}

std::shared_ptr<material> convert_material(const tinygltf::Model& g, int index,
                                           const std::vector<std::shared_ptr<texture>>& images) {
    auto m = std::make_shared<material>("Standard");
    // A primitive without a material has index -1 and gets a plain "Standard" one, so each
    // sub-mesh still has its entry.
    if (index < 0 || index >= static_cast<int>(g.materials.size())) return m;
    const auto& gm = g.materials[static_cast<std::size_t>(index)];
    m->name = gm.name;
    const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4)
        m->set_colour("_Color", colour{static_cast<float>(f[0]), static_cast<float>(f[1]),
                                       static_cast<float>(f[2]), static_cast<float>(f[3])});
    const int tex = gm.pbrMetallicRoughness.baseColorTexture.index;
    if (tex >= 0 && tex < static_cast<int>(g.textures.size())) {
        // The material names a texture, and the texture names an image; `images` is indexed by the
        // latter. An image that failed to convert is null there and is skipped.
        const int src = g.textures[static_cast<std::size_t>(tex)].source;
        if (src >= 0 && src < static_cast<int>(images.size()) &&
            images[static_cast<std::size_t>(src)])
            m->set_main_texture(images[static_cast<std::size_t>(src)]);
    }
    // Black is glTF's default for no emission, so the property is left unset then.
    if (gm.emissiveFactor.size() == 3 &&
        (gm.emissiveFactor[0] > 0 || gm.emissiveFactor[1] > 0 || gm.emissiveFactor[2] > 0))
        m->set_colour("_EmissionColor", colour{static_cast<float>(gm.emissiveFactor[0]),
                                               static_cast<float>(gm.emissiveFactor[1]),
                                               static_cast<float>(gm.emissiveFactor[2]), 1});
    // Smoothness is the opposite of roughness: 0.25 rough becomes 0.75 glossy.
    m->set_float("_Glossiness", 1.0f - static_cast<float>(gm.pbrMetallicRoughness.roughnessFactor));
    if (gm.alphaMode == "BLEND") {
        // The word "Transparent" in the name is what makes material::queue() return 3000, so the
        // material sorts with the transparent ones.
        m->shader = "Standard/Transparent";
    } else if (gm.alphaMode == "MASK") {
        m->set_float("_Cutoff", static_cast<float>(gm.alphaCutoff));
    }
    return m;
}

std::vector<std::string> morph_target_names(const tinygltf::Mesh& gm) {
    std::vector<std::string> target_names;
    // glTF has no field of its own for target names; exporters put them in the mesh's extras by
    // convention. Without them the list is empty and append_blend_shapes makes up names.
    if (gm.extras.Has("targetNames")) {
        const auto& names = gm.extras.Get("targetNames");
        for (std::size_t i = 0; i < names.ArrayLen(); ++i)
            target_names.push_back(names.Get(static_cast<int>(i)).Get<std::string>());
    }
    return target_names;
}

int attribute(const tinygltf::Primitive& prim, const char* name) {
    auto it = prim.attributes.find(name);
    return it == prim.attributes.end() ? -1 : it->second;
}

// Appends one primitive's `pos` corners (and whatever else it carries) after the `first`
// vertices already in `m`; colours and bone weights are padded for the earlier primitives.
void append_vertices(const tinygltf::Model& g, const tinygltf::Primitive& prim,
                     const std::vector<float>& pos, mesh& m) {
    // Taken before anything is added: it is where this primitive's vertices begin. The other
    // attributes are read below at the size each needs, and a missing one comes back empty.
    const std::size_t first = m.positions.size(), count = pos.size() / 3;
    const std::vector<float> nrm = read_floats(g, attribute(prim, "NORMAL"), 3);
    const std::vector<float> uv = read_floats(g, attribute(prim, "TEXCOORD_0"), 2);
    const std::vector<float> col = read_floats(g, attribute(prim, "COLOR_0"), 4);
    const std::vector<float> joints = read_floats(g, attribute(prim, "JOINTS_0"), 4);
    const std::vector<float> weights = read_floats(g, attribute(prim, "WEIGHTS_0"), 4);
    for (std::size_t i = 0; i < count; ++i) {
        m.positions.push_back(mirror(vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2])));
        // The size is checked for each vertex, so a list shorter than the positions still fills
        // what it can and the rest get the default.
        m.normals.push_back(nrm.size() >= (i + 1) * 3
                                ? mirror(vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]))
                                : vec3(0, 1, 0));
        // glTF counts v down from the top of the image, the engine up from the bottom, so 0.25
        // becomes 0.75.
        m.uvs.push_back(uv.size() >= (i + 1) * 2 ? vec2(uv[i * 2], 1.0f - uv[i * 2 + 1])
                                                 : vec2(0.0f));
        if (!col.empty() || !m.colours.empty()) {
            // Colours begin with the first primitive that has them. If 100 vertices came before,
            // the first pass pads the list to 100 whites and adds entry 101; on later passes the
            // resize changes nothing. Once begun, the list also grows for primitives without
            // colours, keeping it in step with positions.
            m.colours.resize(first + i, colour::white);
            m.colours.push_back(col.size() >= (i + 1) * 4
                                    ? colour{col[i * 4], col[i * 4 + 1], col[i * 4 + 2],
                                             col.size() ? col[i * 4 + 3] : 1.0f}
                                    : colour::white);
        }
        if (!joints.empty() && !weights.empty()) {
            // Pads in the same way with zero weights, for vertices of earlier primitives that had
            // no bones.
            m.bone_weights.resize(first + i);
            bone_weight bw;
            for (int k = 0; k < 4; ++k) {
                // An index points into the skin's joint list, not into the nodes. It went through
                // read_floats, so it is turned back into an integer here.
                bw.index[static_cast<std::size_t>(k)] =
                    static_cast<int>(joints[i * 4 + static_cast<std::size_t>(k)]);
                bw.weight[static_cast<std::size_t>(k)] =
                    weights[i * 4 + static_cast<std::size_t>(k)];
            }
            m.bone_weights.push_back(bw);
        }
    }
}

// Blend shapes: one per morph target, the same across primitives; a primitive's deltas go
// after the `first` vertices of the primitives before it.
void append_blend_shapes(const tinygltf::Model& g, const tinygltf::Primitive& prim,
                         const std::vector<std::string>& target_names, std::size_t first,
                         std::size_t count, mesh& m) {
    auto deltas = [&](const std::map<std::string, int>& target, const char* name) {
        auto it = target.find(name);
        return it == target.end() ? std::vector<float>() : read_floats(g, it->second, 3);
    };
    // Deltas are differences between positions or normals, so they need the same mirror. A target
    // without normals, say, adds zeros.
    auto delta = [](const std::vector<float>& d, std::size_t i) {
        return d.size() >= (i + 1) * 3 ? mirror(vec3(d[i * 3], d[i * 3 + 1], d[i * 3 + 2]))
                                       : vec3(0.0f);
    };
    for (std::size_t t = 0; t < prim.targets.size(); ++t) {
        // The first primitive to have target t creates the shape and names it; later ones add to
        // it by index. An unnamed third target becomes "shape2".
        if (m.blend_shapes.size() <= t) {
            blend_shape s;
            s.name = t < target_names.size() ? target_names[t] : "shape" + std::to_string(t);
            m.blend_shapes.push_back(std::move(s));
        }
        blend_shape& s = m.blend_shapes[t];
        // Fills the gap left by earlier primitives with fewer targets, so that entry k always
        // belongs to vertex k of the mesh.
        s.delta_positions.resize(first, vec3(0.0f));
        s.delta_normals.resize(first, vec3(0.0f));
        const auto dp = deltas(prim.targets[t], "POSITION");
        const auto dn = deltas(prim.targets[t], "NORMAL");
        for (std::size_t i = 0; i < count; ++i) {
            s.delta_positions.push_back(delta(dp, i));
            s.delta_normals.push_back(delta(dn, i));
        }
    }
}

std::vector<std::uint32_t> primitive_triangles(const tinygltf::Model& g,
                                               const tinygltf::Primitive& prim, std::size_t first,
                                               std::size_t count) {
    std::vector<std::uint32_t> tris;
    // Indices in the file count from the primitive's own first vertex, so `first` is added to
    // reach its place in the merged mesh. Without indices each three vertices in a row form a
    // triangle.
    if (prim.indices >= 0) {
        for (float f : read_floats(g, prim.indices, 1))
            tris.push_back(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(f));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            tris.push_back(static_cast<std::uint32_t>(first + i));
    }
    // The mirror turns the winding around.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) std::swap(tris[i + 1], tris[i + 2]);
    // Drops one or two indices left over after the last full triangle: 8 become 6.
    tris.resize(tris.size() / 3 * 3);
    return tris;
}

// Merges the primitives of one glTF mesh into one engine mesh, with a sub-mesh and a material for
// each. Both lists are added to together, and a skipped primitive adds to neither, so sub-mesh i
// always goes with material i.
void convert_mesh(const tinygltf::Model& g, const tinygltf::Mesh& gm, model& out,
                  const std::vector<std::shared_ptr<texture>>& images) {
    auto m = std::make_shared<mesh>();
    m->name = gm.name;
    std::vector<std::shared_ptr<material>> mats;
    const std::vector<std::string> target_names = morph_target_names(gm);
    for (const auto& prim : gm.primitives) {
        // -1 is tinygltf's value for a mode not given, which glTF defines as triangles. Lines,
        // points, strips and fans are left out.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
        const std::vector<float> pos = read_floats(g, attribute(prim, "POSITION"), 3);
        if (pos.empty()) continue;
        // Must be read before append_vertices, which moves the end of positions on; the blend
        // shapes and triangles below still need the old value.
        const std::size_t first = m->positions.size(), count = pos.size() / 3;
        append_vertices(g, prim, pos, *m);
        append_blend_shapes(g, prim, target_names, first, count, *m);
        m->submeshes.push_back(primitive_triangles(g, prim, first, count));
        mats.push_back(convert_material(g, prim.material, images));
    }
    // Primitives after the last one with bones or blend shapes added no entries for them, so the
    // lists are brought up to the vertex count here. The optional lists stay empty when no
    // primitive used them.
    if (!m->colours.empty()) m->colours.resize(m->positions.size(), colour::white);
    if (!m->bone_weights.empty()) m->bone_weights.resize(m->positions.size());
    for (auto& s : m->blend_shapes) {
        s.delta_positions.resize(m->positions.size(), vec3(0.0f));
        s.delta_normals.resize(m->positions.size(), vec3(0.0f));
    }
    // The bounds come from the positions, so this waits until all primitives are in.
    m->changed();
    // Added even when no primitive was usable, because nodes refer to meshes by their index in the
    // file.
    out.meshes.push_back(std::move(m));
    out.mesh_materials.push_back(std::move(mats));
}

// Images come out of the loader as pixels; textures are made from PNG bytes.
void read_textures(const tinygltf::Model& g, model& out) {
    for (const auto& img : g.images) {
        if (img.image.empty() || img.width <= 0 || img.height <= 0) {
            // A null holds the place, so that image indexes in materials still match.
            out.textures.push_back(nullptr);
            continue;
        }
        std::vector<std::uint8_t> bytes =
            png_codec::encode(img.width, img.height, img.image.data(), true);
        auto t = texture::decode(bytes);
        if (t) t->name = img.name;
        out.textures.push_back(t);
    }
}

model_node convert_node(const tinygltf::Node& n) {
    // Mesh, skin and child indexes are taken over as they are, which works because the model's
    // lists keep the file's order.
    model_node mn;
    mn.name = n.name;
    mn.mesh = n.mesh;
    mn.skin = n.skin;
    for (int c : n.children) mn.children.push_back(c);
    // A node has either a matrix or separate parts, never both in a valid file. The 16 numbers go
    // column by column: number 13 lands in m[3][1], the y of the translation.
    if (n.matrix.size() == 16) {
        mat4 m;
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        m = mirror(m);
        vec3 skew;
        vec4 persp;
        // The model's nodes hold only scale, rotation and position, so skew and perspective are
        // dropped.
        glm::decompose(m, mn.scale, mn.rotation, mn.position, skew, persp);
        return mn;
    }
    if (n.translation.size() == 3)
        mn.position =
            mirror(vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                        static_cast<float>(n.translation[2])));
    // glTF stores x, y, z, w, but glm's constructor takes w first.
    if (n.rotation.size() == 4)
        mn.rotation =
            mirror(quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                        static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    // Not mirrored: a scale along the axes is the same on both sides of the mirror.
    if (n.scale.size() == 3)
        mn.scale = vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                        static_cast<float>(n.scale[2]));
    return mn;
}

// Parents from the children lists; nodes left without one are the roots.
void link_nodes(model& out) {
    // Runs once all nodes are converted, as a child may come later in the list than its parent.
    // Child indexes outside the list are ignored.
    for (std::size_t i = 0; i < out.nodes.size(); ++i)
        for (int c : out.nodes[i].children)
            if (c >= 0 && c < static_cast<int>(out.nodes.size()))
                out.nodes[static_cast<std::size_t>(c)].parent = static_cast<int>(i);
    for (std::size_t i = 0; i < out.nodes.size(); ++i)
        if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
}

// Needs the meshes and nodes in place, since it looks for nodes that use this skin and writes the
// poses to their meshes.
void convert_skin(const tinygltf::Model& g, const tinygltf::Skin& s, model& out) {
    model_skin ms;
    ms.name = s.name;
    ms.joints = s.joints;
    ms.skeleton = s.skeleton;
    const std::vector<float> ibm = read_floats(g, s.inverseBindMatrices, 16);
    // Bind poses live on the meshes that use the skin.
    std::vector<mat4> poses;
    for (std::size_t j = 0; j < s.joints.size(); ++j) {
        // A joint without a matrix in the file keeps the identity, which is glTF's default.
        mat4 m(1.0f);
        if (ibm.size() >= (j + 1) * 16)
            for (int k = 0; k < 16; ++k)
                m[k / 4][k % 4] = ibm[j * 16 + static_cast<std::size_t>(k)];
        // Mirrored like the vertices and nodes; otherwise the bones would move the skin from the
        // wrong rest pose.
        poses.push_back(mirror(m));
    }
    // The skin's index is the list's size before it is added, so the push must stay at the end.
    const int skin_index = static_cast<int>(out.skins.size());
    for (const auto& n : out.nodes)
        if (n.skin == skin_index && n.mesh >= 0 && n.mesh < static_cast<int>(out.meshes.size()))
            out.meshes[static_cast<std::size_t>(n.mesh)]->bind_poses = poses;
    out.skins.push_back(std::move(ms));
}

model_channel convert_channel(const tinygltf::Model& g, const tinygltf::AnimationChannel& ch,
                              const tinygltf::AnimationSampler& smp) {
    model_channel c;
    c.node = ch.target_node;
    // Any path other than the three named is taken as weights.
    c.path = ch.target_path == "translation" ? model_channel_path::position
             : ch.target_path == "rotation"  ? model_channel_path::rotation
             : ch.target_path == "scale"     ? model_channel_path::scale
                                             : model_channel_path::weights;
    c.interpolation = smp.interpolation == "STEP"          ? model_interpolation::step
                      : smp.interpolation == "CUBICSPLINE" ? model_interpolation::cubic
                                                           : model_interpolation::linear;
    c.times = read_floats(g, smp.input, 1);
    // Weights stay a flat list of single numbers: with two blend shapes and linear keys, the first
    // two belong to the first time, the next two to the second.
    if (c.path == model_channel_path::weights) {
        c.weights = read_floats(g, smp.output, 1);
        return c;
    }
    // Rotations are quaternions of four numbers, positions and scales have three; the unused w
    // stays 0. Cubic channels hold three entries per time in glTF, the tangent in, the value and
    // the tangent out, so values is then three times as long as times.
    const int n = c.path == model_channel_path::rotation ? 4 : 3;
    const std::vector<float> v = read_floats(g, smp.output, n);
    for (std::size_t i = 0; i + static_cast<std::size_t>(n) <= v.size();
         i += static_cast<std::size_t>(n)) {
        vec4 x(0.0f);
        for (int k = 0; k < n; ++k) x[k] = v[i + static_cast<std::size_t>(k)];
        if (c.path == model_channel_path::position) x = vec4(mirror(vec3(x)), 0.0f);
        // The same signs as mirror(quat), but written in x, y, z, w order. Tangents are mirrored
        // too, since they pass through this loop like the values.
        if (c.path == model_channel_path::rotation) x = vec4(x.x, -x.y, -x.z, x.w);
        c.values.push_back(x);
    }
    return c;
}

model_clip convert_clip(const tinygltf::Model& g, const tinygltf::Animation& a) {
    model_clip clip;
    clip.name = a.name;
    for (const auto& ch : a.channels) {
        // A channel with no valid sampler has no keys to read and is left out.
        if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size())) continue;
        model_channel c = convert_channel(g, ch, a.samplers[static_cast<std::size_t>(ch.sampler)]);
        // Key times rise within a channel, so its last one is its end; the clip is as long as its
        // longest channel.
        if (!c.times.empty()) clip.length = std::max(clip.length, c.times.back());
        clip.channels.push_back(std::move(c));
    }
    return clip;
}

}  // namespace

// Gives null, with an error in the log, when the file can't be loaded. Warnings are logged either
// way.
std::shared_ptr<model> read_model(const std::filesystem::path& file) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(load_image, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    // The extension alone chooses between the binary and the text form, and it is compared with
    // case counting.
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&g, &err, &warn, file.string());
    if (!warn.empty()) log::warn("model ", file.string(), ": ", warn);
    if (!ok) {
        log::error("model ", file.string(), ": ", err.empty() ? "unreadable" : err);
        return nullptr;
    }
    auto out = std::make_shared<model>();
    out->name = file.stem().string();
    // Textures go first because materials take them while the meshes are converted. Nodes must all
    // be present before link_nodes, and skins come after both meshes and nodes, which convert_skin
    // searches.
    read_textures(g, *out);
    for (const auto& gm : g.meshes) convert_mesh(g, gm, *out, out->textures);
    for (const auto& n : g.nodes) out->nodes.push_back(convert_node(n));
    link_nodes(*out);
    for (const auto& s : g.skins) convert_skin(g, s, *out);
    for (const auto& a : g.animations) out->clips.push_back(convert_clip(g, a));
    return out;
}

}  // namespace engine
