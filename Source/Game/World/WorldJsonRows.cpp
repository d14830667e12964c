/*
 * Provides one ComponentRow for each world component type. Each row is built by a macro from the
 * type, the JSON key string and how the data is written and read. RC_JSON_HAND rows pair a type
 * with its Serialize and Deserialize functions from WorldJson.cpp. RC_JSON_GENERIC rows name a
 * reflection-based reader, either ReadGeneric or ReadGenericQuiet. RC_JSON_EMPTY rows take only
 * the type and key.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The game-object form's rows of the world types (their writing order is in Game/Level/GameObjectJson.cpp).
#include "Game/Level/ComponentRows.h"
#include "Game/World/CameraPathController.h"
#include "Game/World/CameraTarget.h"
#include "Game/World/ClickCheck.h"
#include "Game/World/ControlIcon.h"
#include "Game/World/Light.h"
#include "Game/World/LoadingScreen.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Overtime.h"
#include "Game/World/Parallax.h"
#include "Game/World/ParticleSystem.h"
#include "Game/World/Renderable.h"
#include "Game/World/ScoreText.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/SplashScreenAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Game/World/VFXEmitter.h"

namespace Serialization::ComponentRows
{
    ComponentRow CameraTarget() { return RC_JSON_EMPTY(Engine::CameraTarget, "CameraTarget"); }

    ComponentRow CameraPathController()
    {
        return RC_JSON_HAND(Engine::CameraPathController, "CameraPathController", SerializeCameraPathController,
                            DeserializeCameraPathController);
    }

    ComponentRow Renderable()
    {
        // Renderable, SpineAnimator, ParticleSystem, Parallax, ShadowCaster, MotionBlurEffect,
        // VFXEmitter and CameraPathController are the rows with hand-written functions in this
        // file.
        return RC_JSON_HAND(Engine::Renderable, "Renderable", SerializeRenderable, DeserializeRenderable);
    }

    ComponentRow SpineAnimator()
    {
        return RC_JSON_HAND(Engine::SpineAnimator, "SpineAnimator", SerializeSpineAnimator, DeserializeSpineAnimator);
    }

    ComponentRow ParticleSystem()
    {
        return RC_JSON_HAND(Engine::ParticleSystem, "ParticleSystem", SerializeParticleSystem,
                            DeserializeParticleSystem);
    }

    ComponentRow Parallax()
    {
        return RC_JSON_HAND(Engine::Parallax, "Parallax", SerializeParallax, DeserializeParallax);
    }

    // ControlIcon and UtiliMove read with ReadGenericQuiet, while Light, LoadingScreen, ScoreText,
    // ClickCheck and SplashScreenAnimator use ReadGeneric.
    ComponentRow ControlIcon() { return RC_JSON_GENERIC(Engine::ControlIcon, "ControlIcon", ReadGenericQuiet); }

    ComponentRow ShadowCaster()
    {
        return RC_JSON_HAND(Engine::ShadowCaster, "ShadowCaster", SerializeShadowCaster, DeserializeShadowCaster);
    }

    ComponentRow MotionBlurEffect()
    {
        return RC_JSON_HAND(Engine::MotionBlurEffect, "MotionBlurEffect", SerializeMotionBlurEffect,
                            DeserializeMotionBlurEffect);
    }

    ComponentRow UtiliMove() { return RC_JSON_GENERIC(Engine::UtiliMove, "UtiliMove", ReadGenericQuiet); }

    // The key string is spelled "OverTime", unlike the type name Overtime. The two are given
    // separately, so changing either one does not change the other.
    ComponentRow Overtime() { return RC_JSON_EMPTY(Engine::Overtime, "OverTime"); }

    ComponentRow VFXEmitter()
    {
        return RC_JSON_HAND(Engine::VFXEmitter, "VFXEmitter", SerializeVFXEmitter, DeserializeVFXEmitter);
    }

    ComponentRow Light() { return RC_JSON_GENERIC(Engine::Light, "Light", ReadGeneric); }

    ComponentRow LoadingScreen() { return RC_JSON_GENERIC(Engine::LoadingScreen, "LoadingScreen", ReadGeneric); }

    ComponentRow ScoreText() { return RC_JSON_GENERIC(Engine::ScoreText, "ScoreText", ReadGeneric); }

    ComponentRow ClickCheck() { return RC_JSON_GENERIC(Engine::ClickCheck, "ClickCheck", ReadGeneric); }

    ComponentRow SplashScreenAnimator()
    {
        return RC_JSON_GENERIC(Engine::SplashScreenAnimator, "SplashScreenAnimator", ReadGeneric);
    }
} // namespace Serialization::ComponentRows
