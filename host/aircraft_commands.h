// Script commands of the simulated aircraft and its flight; their rows are in the command
// table (host/script_commands.cpp).
#pragma once

namespace host {

class ScriptRun;

void placeAircraft(ScriptRun& r);   // aircraft at LAT LON alt FT heading DEG speed KT
// aircraft-switch power|engines|lights 0|1: the aircraft's own switches (its buses, every
// engine it has, its panel lights), which its tokens follow from then on.
void switchAircraft(ScriptRun& r);
void setAutopilot(ScriptRun& r);    // autopilot altitude|vertical-speed|speed|mach|true-speed|heading|hold V
void takeOffGoAround(ScriptRun& r); // toga
void landAircraft(ScriptRun& r);    // land
void setWind(ScriptRun& r);         // wind DIR KT
void setVariation(ScriptRun& r);    // variation DEG
void tuneReceiver(ScriptRun& r);    // dme 1|2 IDENT|off
void loadWorldFile(ScriptRun& r);   // world FILE
void fly(ScriptRun& r);             // fly S
void flyUntil(ScriptRun& r);        // until G I PROP V within S
void addWatch(ScriptRun& r);        // watch NAME G I PROP | watch NAME pixels W X Y WIDTH HEIGHT RGB
void setRoute(ScriptRun& r);        // route LAT LON …
void addPosition(ScriptRun& r);     // position NAME G LAT S LON W
void writeReport(ScriptRun& r);     // report [FILE]
void expectPosition(ScriptRun& r);  // expect position NAME within NM
void expectAircraft(ScriptRun& r);  // expect aircraft near LAT LON within NM | heading DEG within D

}  // namespace host
