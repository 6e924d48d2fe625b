/*
 * Stores the scene pointer for the tools and never deletes it.
 */
#include "mouseactioninterface.h"

MouseActionInterface::MouseActionInterface(Scene *scene) : mScene(scene) {}

MouseActionInterface::~MouseActionInterface() = default;
