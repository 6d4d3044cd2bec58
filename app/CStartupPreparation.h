// Start-up work that needs neither the window system nor the program's
// managers, done on worker threads while the main thread makes the Qt
// application, the managers and the frame:
// - the XML library and the XML data dictionary are set up before the
//   system files are read (both are counted set-ups, safe on any thread; the
//   worker's reference is let go once start-up has its own);
// - the application catalogue's XML library (Xerces-C) is initialised, on
//   a worker of its own beside the first one's, and kept so for the whole
//   run: the catalogue's reads, the first of them at
//   start-up, would each initialise it (building its static tables) and
//   terminate it again;
// - the archive cipher's algorithms are fetched once, with the crypto
//   library's configuration, so that opening a project does not wait for it;
// - the installed-font catalogue is read; the font configuration it loads is
//   the process's current one, which the window system's font database then
//   shares;
// - once the Qt application exists, Qt's image reader loads its format
//   plugins (it asks each of them about the first image it reads, the
//   style's first icon), so that the first icon drawn does not wait for it;
//   with a window system, its font database is then loaded, with the
//   fallback families of the application's font, once the font
//   configuration is;
// - the removal of the working folders that ended copies left behind runs
//   on a worker of its own (it waits on the disk), which start-up does not
//   wait for; it is waited for when the program ends.
// Nothing a worker makes is seen by the main thread before that worker is
// joined. Where a thread cannot be started, its work is done at once.
#pragma once

#include "model/resources/CSystemFontInfo.h"

#include <future>
#include <memory>
#include <string>
#include <thread>

class CHeapPrefault;
class CXmlTransport;
namespace Q8Apps {
class ReaderLibraryHold;
}

class CStartupPreparation {
public:
    // Starts the workers. Call ShareProcessFontConfiguration() first where
    // the window system owns the font configuration.
    CStartupPreparation();
    ~CStartupPreparation();
    CStartupPreparation(const CStartupPreparation&) = delete;
    CStartupPreparation& operator=(const CStartupPreparation&) = delete;

    // The heap block a worker faults in while start-up goes on (the program's
    // own, made first in main): released as the start-up's steps begin.
    void SetHeapPrefault(CHeapPrefault* prefault) { m_heapPrefault = prefault; }
    // Gives the prefaulted heap back to the allocator, so that the managers,
    // the frame's build and the first paint take its pages: what its worker
    // has written at once, the rest as the worker writes it (nothing waits
    // for the worker; the next calls do nothing).
    void ReleasePrefaultedHeap();
    // Starts the image reader's set-up; call once the Qt application exists.
    void PrepareImageReading();
    // Qt's raster engine (as of Qt 6.4) splits a large fill among the
    // threads of the global pool and waits for them. In the first paint of
    // the window's many small controls waking several threads and waiting
    // for them costs more than it saves: until RestoreFillThreads() the pool
    // keeps one thread, so a split fill goes to that one alone. The pixels
    // are the same either way; worth measuring again with another Qt.
    void LimitFillThreads();
    // Gives the pool back its own number of threads (once the window's
    // first paint has ended; at the latest when this object goes).
    void RestoreFillThreads();
    // Waits until the font configuration is loaded (the catalogue's scan
    // goes on): call before the window system first needs fonts, which
    // would otherwise load a second copy while the worker loads the first.
    void WaitForFontConfiguration();
    // Waits for the font catalogue and hands it over; empty when it was
    // taken before.
    CSystemFontInfoList TakeInstalledFonts();
    // Starts removing the abandoned working folders inside the parent
    // folder (once; the next calls do nothing).
    void RemoveAbandonedWorkFolders(const std::string& parentFolder);
    // Waits for the removal of the abandoned working folders: the number
    // removed, 0 when none was started or it was waited for before.
    int WaitForFolderRemoval();
    // Waits for the start-up's workers and lets go of the XML library's
    // reference (the folder removal goes on).
    void Finish();

private:
    void JoinLibraries();
    void JoinFonts();

    std::thread m_librariesWorker;
    std::thread m_catalogueWorker;
    std::thread m_fontsWorker;
    std::thread m_imagesWorker;
    std::thread m_foldersWorker;
    CHeapPrefault* m_heapPrefault = nullptr;
    int m_removedFolders = 0;
    int m_fillThreads = 0;  // the pool's own number while limited, else 0
    std::unique_ptr<CXmlTransport> m_xml;  // holds the XML library's set-up
    // Holds the catalogue reader's XML library until the program ends.
    std::unique_ptr<Q8Apps::ReaderLibraryHold> m_catalogueXml;
    CSystemFontInfoList m_installedFonts;
    std::promise<void> m_configurationLoaded;
    std::shared_future<void> m_configurationReady = m_configurationLoaded.get_future().share();
};
