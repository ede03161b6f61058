#pragma once
// A one-connection-at-a-time HTTP server on 127.0.0.1 for tests: it reads each whole request
// (headers and a Content-Length body), keeps its bytes, answers with the scripted reply and
// then closes the connection, or keeps it open without answering until the server stops. Its
// replies can be held back until the test lets them go.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class LocalHttpServer {
public:
    // reply: sent after the request was read; silent: never answer, hold the connection.
    explicit LocalHttpServer(std::string reply, bool silent = false) : reply_(std::move(reply)), silent_(silent)
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // While held, a request read waits for its reply until the replies are released: a test sees
    // the transfer in progress however fast the machine answers.
    void hold_replies() { held_ = true; }
    void release_replies() { held_ = false; }

    int port() const { return port_; }
    std::string url() const { return "127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_; }
    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // A port on which nothing listens: bound, then released.
    static int unused_port()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

private:
    bool WaitReadable(int fd)
    {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void Serve()
    {
        while (!stop_) {
            if (!WaitReadable(listener_))
                return;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++connections_;
            std::string request = ReadRequest(fd);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            while (held_ && !stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (silent_) {
                while (!stop_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else {
                std::size_t sent = 0;
                while (sent < reply_.size()) {
                    const ssize_t n = send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += static_cast<std::size_t>(n);
                }
            }
            close(fd);
        }
    }

    std::string ReadRequest(int fd)
    {
        std::string data;
        char buffer[4096];
        for (;;) {
            const std::size_t head_end = data.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                std::size_t body = 0;
                const std::size_t at = data.find("Content-Length: ");
                if (at != std::string::npos && at < head_end)
                    body = std::strtoul(data.c_str() + at + 16, nullptr, 10);
                if (data.size() >= head_end + 4 + body)
                    return data;
            }
            if (!WaitReadable(fd))
                return data;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return data;
            data.append(buffer, static_cast<std::size_t>(n));
        }
    }

    std::string reply_;
    bool silent_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace test_support
