/*
 * Looks through this process's open descriptors for sockets listening on the given port and calls
 * listen() on them again with the longest queue.
 */
#include "FakeListenQueue.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool fakeDeepenListenQueue(int port)
{
    bool found = false;
    // QDir counts sockets as system entries, so Files alone would leave them out.
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& name : fds) {
        bool isNumber = false;
        const int fd = name.toInt(&isNumber);
        if (!isNumber)
            continue;
        int listening = 0;
        socklen_t length = sizeof(listening);
        // Descriptors that are not sockets fail this call and are skipped.
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening)
            continue;
        sockaddr_storage address{};
        length = sizeof(address);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        // Stays -1 for other address families.
        int boundPort = -1;
        if (address.ss_family == AF_INET)
            boundPort = ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
        else if (address.ss_family == AF_INET6)
            boundPort = ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
        if (boundPort == port && ::listen(fd, SOMAXCONN) == 0)
            found = true;
    }
    return found;
}
