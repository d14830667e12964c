#pragma once
// Every component type of the program, one row each. The registration (Game/ComponentTypes.cpp),
// the object form's JSON rows and their writing order (Game/Level/GameObjectJson.cpp), the Add
// Component menu (Editor/AddComponentMenu.cpp) and the Inspector's panel table
// (Editor/Inspector/Panels.cpp) are all expanded from these rows; nothing else lists
// the types. A new type is one row here, in the block of its domain, and an include of its header
// in the unit that expands that block (Game/<Domain>/<Domain>Types.cpp; the engine's and the
// physics' blocks in Game/ComponentTypes.cpp).
//
// The columns of X(...):
//   Name           the row's name: ComponentTypes::<Name>() describes the type
//   Type           the C++ type
//   Id             the type id, which level files, object tables and every per-object walk depend
//                  on; the ids of the whole list are 0..N-1, each once
//   Update         the update order: smaller orders receive events first
//   Json, Key, Write
//                  the object form: how it is written and read, its member key and its place in
//                  the writing order (-1 without a form)
//                    Hand                  Serialization::Serialize<Name> / Deserialize<Name>
//                    Generic, GenericQuiet the reflected form both ways; Quiet attaches a partial
//                                          read without a report
//                    ReflectedOut          written reflected, read by Deserialize<Name>, which
//                                          takes an object (ReflectedOutAnyValue: any value)
//                    Empty                 no content: {}
//                    None                  no form
//   Menu, Label, Place, New
//                  the Add Component menu: the sub-menu, the item's text, its place in the menu
//                  and what it adds: Create(<arguments>) of the pool, Call(<function>), or None
//                  for a type the menu does not offer
//   Panel, Order   the Inspector: the panel (Hand(<Inspector function>), Generic for the field
//                  editor over the reflected class, None) and its place in the panel order
//
// The rows use only tokens and literals, so any layer may expand them with its own X: an
// expansion that does not name a column's tokens needs none of its declarations.

// clang-format off
// Name                       Type                            Id  Update Json                 Key                            Write  Menu      Label                           Place New                                                             Panel                                         Order
#define RC_ENGINE_COMPONENT_TYPES(X) \
    X(Transform,                  Engine::Transform,               2, 10,  Hand,                 "Transform",                    0,  None,     "",                              -1, None,                                                           Hand(Inspect_Transform),                       0)

#define RC_PHYSICS_COMPONENT_TYPES(X) \
    X(RigidBody,                  Physics::RigidBody,             11,  7,  Hand,                 "RigidBody",                    4,  Physics,  "RigidBody",                     38, Create(),                                                       Hand(Inspect_RigidBody),                       5) \
    X(ColliderLine,               Physics::ColliderLine,          12, 10,  Hand,                 "ColliderLine",                 7,  Physics,  "Collider Line",                 37, Create(glm::vec2(-100.0f, 0.0f), glm::vec2(100.0f, 0.0f), false, Physics::ColliderGroup::DEFAULT_GROUP), Hand(Inspect_ColliderLine), 8) \
    X(ColliderPolygon,            Physics::ColliderPolygon,       13, 10,  Hand,                 "ColliderPolygon",              6,  Physics,  "Collider Polygon",              36, Create(std::vector<glm::vec2>{glm::vec2(50.0f, 50.0f), glm::vec2(-50.0f, 50.0f), glm::vec2(-50.0f, -50.0f), glm::vec2(50.0f, -50.0f)}), Hand(Inspect_ColliderPolygon), 7) \
    X(ColliderCircle,             Physics::ColliderCircle,        14, 10,  Hand,                 "ColliderCircle",               5,  Physics,  "Collider Circle",               35, Create(1.0f, glm::vec2(0.0f), false, Physics::ColliderGroup::DEFAULT_GROUP), Hand(Inspect_ColliderCircle), 6)

#define RC_GAMEPLAY_COMPONENT_TYPES(X) \
    X(CharacterMovementController, ::CharacterMovementController,  0,  2,  Hand,                 "CharacterMovementController", 10,  Gameplay, "Character Movement Controller",  2, Create(),                                                       Hand(Inspect_CharacterMovementController),    11) \
    X(Combat,                     Engine::Combat,                  7,  5,  Hand,                 "Combat",                      17,  Gameplay, "Combat",                         5, Create(),                                                       Hand(Inspect_Combat),                         18) \
    X(NodeMap,                    Engine::NodeMap,                 8, 10,  Hand,                 "NodeMap",                     31,  Gameplay, "NodeMap",                        6, Create(),                                                       Hand(Inspect_NodeMap),                        21) \
    X(ReviveEffect,               Engine::ReviveEffect,           10, 10,  Generic,              "ReviveEffect",                40,  Graphics, "Revive Effect",                 31, Create(),                                                       Generic,                                      28) \
    X(CharacterInput,             Engine::CharacterInput,         19,  0,  ReflectedOutAnyValue, "CharacterInput",              11,  Gameplay, "Character Input",                3, Create(false),                                                  Hand(Inspect_CharacterInput),                 12) \
    X(Health,                     Engine::Health,                 20,  8,  Hand,                 "Health",                      12,  Gameplay, "Health",                         4, Create(100.0f, 0, 1.0f, 1.0f, 0.0f),                           Hand(Inspect_Health),                         13) \
    X(AI,                         Engine::AI,                     23,  1,  Hand,                 "AI",                          16,  Gameplay, "AI",                            10, Create(100.0f, 0.0f, 0.0f, 5.0f, 2.0f, 5.0f, glm::vec2(0.0f), 0), Hand(Inspect_AI),                          17) \
    X(Spawner,                    Engine::Spawner,                25, 10,  Hand,                 "Spawner",                     19,  Gameplay, "Spawner",                        7, Create(5, 5, 5, std::vector<Engine::Spawner::SpawnSession>{}), Hand(Inspect_Spawner),                        20) \
    X(MonkeyAI,                   Engine::MonkeyAI,               29, 10,  Hand,                 "MonkeyAI",                    22,  Gameplay, "Monkey AI",                     14, Create(100.0f, 0),                                              Hand(Inspect_MonkeyAI),                       23) \
    X(RotateTowards,              Engine::RotateTowards,          30, 10,  Generic,              "RotateTowards",               34,  Graphics, "Rotate Towards",                30, Create(),                                                       Generic,                                      35) \
    X(MovementC,                  Engine::MovementC,              33,  6,  ReflectedOut,         "Movement",                    24,  Gameplay, "Movement",                       8, Create(),                                                       Generic,                                      24) \
    X(Bomb,                       Engine::Bomb,                   35, 10,  GenericQuiet,         "Bomb",                        26,  Gameplay, "Bomb",                          11, Create(),                                                       Generic,                                      26) \
    X(Laser,                      Engine::Laser,                  36, 10,  Hand,                 "Laser",                       29,  Gameplay, "Laser",                         12, Create(),                                                       Hand(Inspect_Laser),                          31) \
    X(Explosion,                  Engine::Explosion,              37, 10,  GenericQuiet,         "Explosion",                   30,  Gameplay, "Explosion",                     13, Create(),                                                       Generic,                                      32) \
    X(Follow,                     Engine::Follow,                 39, 10,  Generic,              "Follow",                      36,  Gameplay, "Follow",                         9, Create(),                                                       Generic,                                      37) \
    X(Stomp,                      Engine::AltEffects::Stomp,      42, 10,  None,                 "",                            -1,  None,     "",                              -1, None,                                                           None,                                         -1) \
    X(Buff,                       Engine::AltEffects::Buff,       43, 10,  None,                 "",                            -1,  None,     "",                              -1, None,                                                           None,                                         -1) \
    X(Taser,                      Engine::AltEffects::Taser,      44, 10,  None,                 "",                            -1,  None,     "",                              -1, None,                                                           None,                                         -1) \
    X(Hitstop,                    Engine::Hitstop,                45, 10,  None,                 "",                            -1,  None,     "",                              -1, None,                                                           None,                                         -1)

#define RC_WORLD_COMPONENT_TYPES(X) \
    X(SpineAnimator,              Engine::SpineAnimator,           1,  4,  Hand,                 "SpineAnimator",               13,  Graphics, "Spine Animator",                23, Create(),                                                       Hand(Inspect_SpineAnimator),                  14) \
    X(MotionBlurEffect,           Engine::MotionBlurEffect,        3, 10,  Hand,                 "MotionBlurEffect",            23,  Graphics, "MotionBlurEffect",              20, Create(glm::uvec2(64, 32), std::vector<glm::vec4>{}),          Hand(Inspect_MotionBlurEffect),                4) \
    X(Renderable,                 Engine::Renderable,              9, 10,  Hand,                 "Renderable",                   3,  Graphics, "Renderable",                    19, Call(NewRenderableForMenu),                                     Hand(Inspect_Renderable),                      3) \
    X(ClickCheck,                 Engine::ClickCheck,             15, 10,  Generic,              "ClickCheck",                  38,  Gameplay, "ClickCheck",                    18, Create(),                                                       Generic,                                      39) \
    X(UtiliMove,                  Engine::UtiliMove,              16,  9,  GenericQuiet,         "UtiliMove",                   27,  Graphics, "UtiliMove",                     32, Create(),                                                       Generic,                                      27) \
    X(ParticleSystem,             Engine::ParticleSystem,         21, 10,  Hand,                 "ParticleSystem",              14,  Graphics, "Particle System",               24, Create(),                                                       Hand(Inspect_ParticleSystem),                 15) \
    X(Parallax,                   Engine::Parallax,               22, 10,  Hand,                 "Parallax",                    15,  Graphics, "Parallax",                      25, Create(),                                                       Hand(Inspect_Parallax),                       16) \
    X(Overtime,                   Engine::Overtime,               24, 10,  Empty,                "OverTime",                    28,  Gameplay, "Overtime",                      16, Create(),                                                       Hand(Inspect_Overtime),                       30) \
    X(ShadowCaster,               Engine::ShadowCaster,           26, 10,  Hand,                 "ShadowCaster",                21,  Graphics, "Shadow Caster",                 26, Create(),                                                       Hand(Inspect_ShadowCaster),                   22) \
    X(Light,                      Engine::Light,                  27, 10,  Generic,              "Light",                       33,  Graphics, "Light",                         28, Create(),                                                       Generic,                                      34) \
    X(SplashScreenAnimator,       Engine::SplashScreenAnimator,   28, 10,  Generic,              "SplashScreenAnimator",        41,  Engine,   "Splash Screen Animator",        40, Create(),                                                       Generic,                                      41) \
    X(CameraTarget,               Engine::CameraTarget,           31, 10,  Empty,                "CameraTarget",                 1,  Camera,   "Camera Target",                 33, Create(),                                                       Hand(Inspect_CameraTarget),                    1) \
    X(CameraPathController,       Engine::CameraPathController,   32, 10,  Hand,                 "CameraPathController",         2,  Camera,   "Camera Path Controller",        34, Create(),                                                       Hand(Inspect_CameraPathController),            2) \
    X(VFXEmitter,                 Engine::VFXEmitter,             34,  3,  Hand,                 "VFXEmitter",                  32,  Graphics, "VFX Emitter",                   27, Create(0),                                                      Hand(Inspect_VFXEmitter),                     33) \
    X(LoadingScreen,              Engine::LoadingScreen,          38, 10,  Generic,              "LoadingScreen",               35,  Engine,   "Loading Screen Update",         39, Create(),                                                       Generic,                                      36) \
    X(ScoreText,                  Engine::ScoreText,              40, 10,  Generic,              "ScoreText",                   37,  Gameplay, "ScoreText",                     15, Create(),                                                       Generic,                                      38) \
    X(ControlIcon,                Engine::ControlIcon,            41, 10,  GenericQuiet,         "ControlIcon",                 20,  Gameplay, "ControlIcon",                   17, Create(),                                                       Generic,                                      29)

#define RC_AUDIO_COMPONENT_TYPES(X) \
    X(AudioBump,                  Engine::AudioBump,               4, 10,  GenericQuiet,         "AudioBump",                   25,  Graphics, "Audio Bump",                    29, Create(),                                                       Hand(Inspect_AudioBump),                      25) \
    X(Speaker,                    Engine::Speaker,                17, 10,  Hand,                 "Speaker",                      8,  Audio,    "Speaker",                        1, Create(),                                                       Hand(Inspect_Speaker),                         9) \
    X(Listener,                   Engine::Listener,               18, 10,  Hand,                 "Listener",                     9,  Audio,    "Listener",                       0, Create(),                                                       Hand(Inspect_Listener),                       10)

#define RC_UI_COMPONENT_TYPES(X) \
    X(UIComponent,                Engine::UI::UIComponent,         5, 10,  Hand,                 "UIComponent",                 18,  Graphics, "UI Component",                  21, Create(),                                                       Hand(Inspect_UIComponent),                    19) \
    X(ImageToggler,               Engine::UI::ImageToggler,        6, 10,  Generic,              "ImageToggler",                39,  Graphics, "Image Toggler",                 22, Create(),                                                       Generic,                                      40)
// clang-format on

// Every row of every domain.
#define RC_COMPONENT_TYPES(X)                                                                                          \
    RC_ENGINE_COMPONENT_TYPES(X)                                                                                       \
    RC_PHYSICS_COMPONENT_TYPES(X)                                                                                      \
    RC_GAMEPLAY_COMPONENT_TYPES(X)                                                                                     \
    RC_WORLD_COMPONENT_TYPES(X)                                                                                        \
    RC_AUDIO_COMPONENT_TYPES(X)                                                                                        \
    RC_UI_COMPONENT_TYPES(X)
