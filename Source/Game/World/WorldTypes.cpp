#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The registration rows of the world types (their order and ids are in Game/ComponentTypes.cpp).
#include "Game/ComponentTypeRows.h"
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

RC_COMPONENT_TYPE_ROW(SpineAnimator, Engine::SpineAnimator)
RC_COMPONENT_TYPE_ROW(MotionBlurEffect, Engine::MotionBlurEffect)
RC_COMPONENT_TYPE_ROW(Renderable, Engine::Renderable)
RC_COMPONENT_TYPE_ROW(ClickCheck, Engine::ClickCheck)
RC_COMPONENT_TYPE_ROW(UtiliMove, Engine::UtiliMove)
RC_COMPONENT_TYPE_ROW(ParticleSystem, Engine::ParticleSystem)
RC_COMPONENT_TYPE_ROW(Parallax, Engine::Parallax)
RC_COMPONENT_TYPE_ROW(Overtime, Engine::Overtime)
RC_COMPONENT_TYPE_ROW(ShadowCaster, Engine::ShadowCaster)
RC_COMPONENT_TYPE_ROW(Light, Engine::Light)
RC_COMPONENT_TYPE_ROW(SplashScreenAnimator, Engine::SplashScreenAnimator)
RC_COMPONENT_TYPE_ROW(CameraTarget, Engine::CameraTarget)
RC_COMPONENT_TYPE_ROW(CameraPathController, Engine::CameraPathController)
RC_COMPONENT_TYPE_ROW(VFXEmitter, Engine::VFXEmitter)
RC_COMPONENT_TYPE_ROW(LoadingScreen, Engine::LoadingScreen)
RC_COMPONENT_TYPE_ROW(ScoreText, Engine::ScoreText)
RC_COMPONENT_TYPE_ROW(ControlIcon, Engine::ControlIcon)
