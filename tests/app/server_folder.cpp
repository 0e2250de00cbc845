// The server's folder for the whole-program tests: the server, its help file, the sender stand-in.
#include "server_folder.h"

namespace app_test {

ServerFolder::ServerFolder() {
  m_ready = testing_support::InstallServer(m_dir.Path()) &&
            CopyFileA((testing_support::ExeDir() + "FiscalServer.chm").c_str(), (m_dir / "FiscalServer.chm").c_str(),
                      FALSE) != FALSE;
}

}  // namespace app_test
