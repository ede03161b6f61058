#pragma once
// The application's tunables in the application configuration ("app/@..."), read when the
// store is loaded at start-up. The frame time, fixed-step mode and hover time travel inside input
// demos: their first read fixes them for the run.
namespace velto::kit {

// "app/@dt", default 0.032: the frame time of the application step, in seconds.
float app_dt();
// The application step in whole milliseconds: dt * 1000 + 0.5, truncated, at least 1.
int app_step_milliseconds();
int step_milliseconds(float dt);
// "app/@dt_fixed", default false: fixed-step mode of the application step.
bool app_dt_fixed();
// "app/@mouse_hover_time", default -1: the hover time given to the mouse-hover tracking, in
// milliseconds; -1 asks for the system's default.
int app_mouse_hover_time();
// "app/@allow_sleep", default true: whether the frame scheduler may sleep between updates.
bool app_allow_sleep();
// "app/@use_visual_property_holders", default false: the visual property holders of the live
// property editing.
bool app_use_visual_property_holders();
// "app/@save_window_pos", default false: whether the live property-editing tool keeps the
// window position.
bool app_save_window_pos();

// Replace the defaults; called before the application store is loaded.
void set_app_dt_default(float dt);
void set_app_dt_fixed_default(bool fixed);
void set_app_allow_sleep_default(bool allow);

}  // namespace velto::kit
