// A copy of the shipped support files whose panel-type database holds two
// types: "Alpha" with a file-name limit of 8, sub-page views, every sensor,
// the IR ports, three user IR emitters, refresh texts and external-button
// options, and "Bare" with none of these and one 640 x 480 resolution.
// The application started on it, with or without a scripted prompt.
#pragma once

#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace AppTest {

inline constexpr const char* kFixturePanelTypes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ppfRoot>
  <panelEntry>
    <type>Alpha</type>
    <product>AL-1</product>
    <description>Alpha wall panel</description>
    <deviceClass>panel</deviceClass>
    <hasLightSensor>true</hasLightSensor>
    <hasMotionSensor>true</hasMotionSensor>
    <hasBatteryLevel>true</hasBatteryLevel>
    <hasCradleSensor>false</hasCradleSensor>
    <hasVoIP>true</hasVoIP>
    <hasORV38IREmit>true</hasORV38IREmit>
    <hasORV38IRRecv>true</hasORV38IRRecv>
    <hasORV455IREmit>true</hasORV455IREmit>
    <hasORV455IRRecv>true</hasORV455IRRecv>
    <userIRCount>3</userIRCount>
    <hasFilenameLimit>true</hasFilenameLimit>
    <filenameLimit>8</filenameLimit>
    <hasSPV>true</hasSPV>
    <resolution>
      <resolutionEntry>
        <width>800</width>
        <height>480</height>
        <refreshRate><rate>60 Hz</rate><rate>75 Hz</rate></refreshRate>
        <extButtonsEntry><key>0</key><description>Default Keys</description><file>keys0.xml</file></extButtonsEntry>
        <extButtonsEntry><key>1</key><description>Keypad</description><file>keys1.xml</file></extButtonsEntry>
      </resolutionEntry>
      <resolutionEntry>
        <width>1024</width>
        <height>600</height>
      </resolutionEntry>
    </resolution>
  </panelEntry>
  <panelEntry>
    <type>Bare</type>
    <product>BA-0</product>
    <description>Bare panel</description>
    <deviceClass>panel</deviceClass>
    <hasSPV>false</hasSPV>
    <hasFilenameLimit>false</hasFilenameLimit>
    <resolution>
      <resolutionEntry>
        <width>640</width>
        <height>480</height>
      </resolutionEntry>
    </resolution>
  </panelEntry>
  <panelEntry>
    <type>Empty</type>
    <product>EM-0</product>
    <deviceClass>panel</deviceClass>
    <panelImage>missing.png</panelImage>
  </panelEntry>
</ppfRoot>
)";

class FixtureSupportFiles {
public:
    explicit FixtureSupportFiles(const std::string& folder) : m_folder(folder + "/")
    {
        namespace fs = std::filesystem;
        fs::copy(CQ7DMPreferences::ShippedSupportFilesFolder(), m_folder,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const std::string ppf = m_folder + "PPFs/PPF.xml";
        fs::remove(ppf);
        std::ofstream(ppf) << kFixturePanelTypes;
        CSettingsStore& global = CSettingsStore::Instance();
        global.CreateKey(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey);
        global.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", m_folder);
    }
    ~FixtureSupportFiles()
    {
        CSettingsStore::Instance().DeleteKey(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey);
    }
    FixtureSupportFiles(const FixtureSupportFiles&) = delete;
    FixtureSupportFiles& operator=(const FixtureSupportFiles&) = delete;

private:
    std::string m_folder;
};

}  // namespace AppTest
