#include "VesselCatalogue.h"

namespace orv::sim {

const QList<VariableDef>& loggedVariables()
{
    static const QList<VariableDef> vars = {
        {"_Engine Power tot", "EnginePowerTot", "kW", 0, 25000, &ShipState::enginePowerTotal},
        {"Ballast", "Ballast", "t", 0, 25000, &ShipState::ballast},
        {"Dev. Overall Eff.", "DevOverallEff", "%", -30, 10, &ShipState::devOverallEff},
        {"Dev. Ship Speed Log", "DevShipSpeedLog", "knots", -3, 1, &ShipState::devSpeedLog},
        {"Draft Aft", "DraftAft", "m", 0, 20, &ShipState::draftAft},
        {"Draft Fwd", "DraftFwd", "m", 0, 20, &ShipState::draftFwd},
        {"Draft Mean", "DraftMean", "m", 0, 20, &ShipState::draftMean},
        {"ME Fuel Mass", "MEFuelMass", "t/h", 0, 5, &ShipState::fuelMass},
        {"ME Fuel Temp", "MEFuelTemp", "degC", 0, 200, &ShipState::fuelTemp},
        {"ME Mech Eff", "MEMechEff", "%", 80, 100, &ShipState::mechEff},
        {"ME Shaft Power", "MEShaftPower", "kW", 0, 20000, &ShipState::shaftPower},
        {"ME Shaft Speed", "MEShaftSpeed", "rpm", 0, 120, &ShipState::shaftSpeed},
        {"ME Shaft Thrust", "MEShaftThrust", "kN", 0, 2500, &ShipState::shaftThrust},
        {"ME Shaft Torque", "MEShaftTorque", "kNm", 0, 3000, &ShipState::shaftTorque},
        {"ME Sp.Fuel Rate", "MESpFuelRate", "g/kWh", 150, 220, &ShipState::sfoc},
        {"ME Sp.Fuel Rate Co", "MESpFuelRateCo", "g/kWh", 150, 220, &ShipState::sfocCorrected},
        {"Propulsion Eff", "PropulsionEff", "%", 40, 80, &ShipState::propulsionEff},
        {"Ship Course", "ShipCourse", "deg", 0, 360, &ShipState::course},
        {"Ship Overall Eff", "ShipOverallEff", "%", 0, 60, &ShipState::overallEff},
        {"Ship Overall Eff Cor", "ShipOverallEffCor", "%", 0, 60, &ShipState::overallEffCorr},
        {"Ship Speed GPS", "ShipSpeedGPS", "knots", 0, 20, &ShipState::speedGps},
        {"Ship Speed Log", "ShipSpeedLog", "knots", 0, 20, &ShipState::speedLog},
        {"Slip", "Slip", "%", -10, 40, &ShipState::slip},
        {"Trim", "Trim", "m", -3, 5, &ShipState::trim},
        {"Wind Dir. Abs.", "WindDirAbs", "deg", 0, 360, &ShipState::windDirAbs},
        {"Wind Dir. Rel.", "WindDirRel", "deg", 0, 360, &ShipState::windDirRel},
        {"Wind Dir. Vessel", "WindDirVessel", "deg", 0, 360, &ShipState::windDirVessel},
        {"Wind Speed Abs.", "WindSpeedAbs", "m/s", 0, 40, &ShipState::windSpeedAbs},
        {"Wind Speed Rel.", "WindSpeedRel", "m/s", 0, 40, &ShipState::windSpeedRel},
    };
    return vars;
}

}  // namespace orv::sim
